# SETUP: a starter game whose GameMain raises in Start.
file(REMOVE_RECURSE ${WORKDIR})
execute_process(COMMAND ${MRV} new ${WORKDIR}/game RESULT_VARIABLE c OUTPUT_QUIET)
if(NOT c EQUAL 0)
  message(FATAL_ERROR "mrv new failed: ${c}")
endif()
file(WRITE ${WORKDIR}/game/AssetsPackage/MapA/GameMain.lua.bytes
  "GameMain = {}\nfunction GameMain.Start()\n  error('the game broke on purpose')\nend\nreturn GameMain\n")
