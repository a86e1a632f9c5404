# Frames written from Lua (ScreenCapture) and from the command line (--shot), by `mrv script`.
set(MRV_RENDER_SHOTS ${CMAKE_BINARY_DIR}/render_shots)
file(MAKE_DIRECTORY ${MRV_RENDER_SHOTS})
add_test(NAME render_script.walk_scene_shots
  COMMAND ${CMAKE_COMMAND} -E env MRV_SHOT_DIR=${MRV_RENDER_SHOTS}
          $<TARGET_FILE:mrv> script ${CMAKE_CURRENT_LIST_DIR}/scripts/walk_scene.lua
          --shot 3:${MRV_RENDER_SHOTS}/shot_3.png)
set_tests_properties(render_script.walk_scene_shots PROPERTIES LABELS "render;script" TIMEOUT 120)
# A shot whose frame never comes is an error, not a silent success.
add_test(NAME render_script.shot_never_reached
  COMMAND $<TARGET_FILE:mrv> script ${CMAKE_CURRENT_LIST_DIR}/scripts/walk_scene.lua
          --shot 500:${MRV_RENDER_SHOTS}/never.png)
set_tests_properties(render_script.shot_never_reached PROPERTIES WILL_FAIL TRUE LABELS "render;script" TIMEOUT 120)
# The demo road's frames: mrv demo fails when one of them was not written.
add_test(NAME render_demo.shots
  COMMAND $<TARGET_FILE:mrv> demo --shots ${MRV_RENDER_SHOTS}/demo --uncapped --quiet)
set_tests_properties(render_demo.shots PROPERTIES LABELS "render;script" TIMEOUT 300)
