# SETUP: a starter game whose GameMain, once started, rewrites one of its own loaded modules in the
# source folder; `mrv run --watch` must repack and reload it (the scan runs every 30 frames, so the
# order is fixed by frames, not by time).
file(REMOVE_RECURSE ${WORKDIR})
execute_process(COMMAND ${MRV} new ${WORKDIR}/game RESULT_VARIABLE c OUTPUT_QUIET)
if(NOT c EQUAL 0)
  message(FATAL_ERROR "mrv new failed: ${c}")
endif()
file(WRITE ${WORKDIR}/game/AssetsPackage/MapA/GameMain.lua.bytes [=[
GameMain = {}
local Route = require("Game.Route")
function GameMain.Start()
    print("GameMain: started, route module " .. (Route.version or "first"))
    local f = assert(io.open("game/AssetsPackage/MapA/Game/Route.lua.bytes", "w"))
    f:write('print("route module loaded again")\nreturn {version = "second"}\n')
    f:close()
end
return GameMain
]=])
