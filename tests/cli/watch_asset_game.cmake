# SETUP: a starter game whose GameMain reads a text asset, rewrites it in the source folder and, 60 frames
# later (the watch scans every 30), reads it again: `mrv run --watch` must repack its bundle and the second
# read must see the new text.
file(REMOVE_RECURSE ${WORKDIR})
execute_process(COMMAND ${MRV} new ${WORKDIR}/game RESULT_VARIABLE c OUTPUT_QUIET)
if(NOT c EQUAL 0)
  message(FATAL_ERROR "mrv new failed: ${c}")
endif()
file(WRITE ${WORKDIR}/game/AssetsPackage/Data/note.txt "first text")
file(WRITE ${WORKDIR}/game/AssetsPackage/MapA/GameMain.lua.bytes [=[
GameMain = {}
local function read()
    local text
    CS.AssetBundleManager.Instance:LoadAssetAsyncWithCallBack("Data/note.txt", nil, function(asset)
        text = asset and asset.text or "(none)"
    end)
    while text == nil do coroutine.yield() end
    return text
end
function GameMain.Start()
    CS.CoroutineSystem.Instance:CreatCoroutine(function()
        print("note: " .. read())
        local f = assert(io.open("game/AssetsPackage/Data/note.txt", "w"))
        f:write("second text")
        f:close()
        for _ = 1, 60 do coroutine.yield() end
        print("note: " .. read())
    end)
end
return GameMain
]=])
