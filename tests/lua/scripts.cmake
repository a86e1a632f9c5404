# Lua scripts run against a fresh host by `mrv script`, the way game scripts use it.
set(MRV_LUA_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/scripts)
foreach(script host_types strict_calls select_events frames script_faults on_combine audio_mix audio_manager animation ui_widgets ui_effects)
  add_test(NAME lua_script.${script} COMMAND mrv script ${MRV_LUA_SCRIPTS}/${script}.lua --dt 0.02)
  set_tests_properties(lua_script.${script} PROPERTIES LABELS "lua;script" TIMEOUT 120)
endforeach()
# A script that raises: exit code 1, the error and its traceback on the output.
add_test(NAME lua_script.fails
  COMMAND ${CMAKE_COMMAND} -DMRV=$<TARGET_FILE:mrv> -DSCRIPT=${MRV_LUA_SCRIPTS}/fails.lua
          -DEXPECT=deliberate.failure.*stack.traceback.*fails.lua:4 -P ${CMAKE_CURRENT_LIST_DIR}/expect_failure.cmake)
set_tests_properties(lua_script.fails PROPERTIES LABELS "lua;script" TIMEOUT 120)
# The script loader on real bundles: the demo content packed first.
set(MRV_SCRIPT_PACK ${CMAKE_BINARY_DIR}/lua_script_pack)
add_test(NAME lua_script.pack_demo
  COMMAND mrv pack ${PROJECT_SOURCE_DIR}/content/demo --package ${MRV_SCRIPT_PACK}/package
          --server ${MRV_SCRIPT_PACK}/server --version 1.0.0 --package-name Test --quiet)
set_tests_properties(lua_script.pack_demo PROPERTIES FIXTURES_SETUP lua_script_pack LABELS "lua;script")
add_test(NAME lua_script.audio_loading
  COMMAND mrv script ${MRV_LUA_SCRIPTS}/audio_loading.lua --package ${MRV_SCRIPT_PACK}/package --dt 0.02)
set_tests_properties(lua_script.audio_loading PROPERTIES FIXTURES_REQUIRED lua_script_pack
  LABELS "lua;script" TIMEOUT 120)
add_test(NAME lua_script.bundled_require
  COMMAND mrv script ${MRV_LUA_SCRIPTS}/bundled_require.lua --package ${MRV_SCRIPT_PACK}/package)
set_tests_properties(lua_script.bundled_require PROPERTIES FIXTURES_REQUIRED lua_script_pack
  LABELS "lua;script" TIMEOUT 120)
