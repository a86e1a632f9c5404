# Lua scripts run against a fresh host by `mrv script`, the way game scripts use it.
set(MRV_LUA_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/scripts)
foreach(script host_types frames)
  add_test(NAME lua_script.${script} COMMAND mrv script ${MRV_LUA_SCRIPTS}/${script}.lua --dt 0.02)
  set_tests_properties(lua_script.${script} PROPERTIES LABELS "lua;script" TIMEOUT 120)
endforeach()
# A script that raises: exit code 1, the error and its traceback on the output.
add_test(NAME lua_script.fails
  COMMAND ${CMAKE_COMMAND} -DMRV=$<TARGET_FILE:mrv> -DSCRIPT=${MRV_LUA_SCRIPTS}/fails.lua
          -DEXPECT=deliberate.failure.*stack.traceback.*fails.lua:4 -P ${CMAKE_CURRENT_LIST_DIR}/expect_failure.cmake)
set_tests_properties(lua_script.fails PROPERTIES LABELS "lua;script" TIMEOUT 120)
