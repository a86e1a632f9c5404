// Core services as the scripts use them: Logger, GameUtility, Setting, CoroutineSystem.
#include <filesystem>

#include "core/coroutine_system.h"
#include "core/logger.h"
#include "core/lua_exports_fixture.h"
#include "core/setting.h"
#include "engine/base/debug.h"

namespace {

using CoreExports = LuaExportsTest;

TEST_F(CoreExports, LoggerFormatsOnlyWithArguments) {
    LogCapture log;
    // The list is static and may already hold entries, so the test checks how far it grows and not
    // its exact size.
    size_t before = Logger::m_errorList.size();
    // With arguments the numbered places are filled in, and the Lua boolean comes out as "True".
    // The second call passes none, so its "{0}" must stay as text.
    env.DoString("CS.Logger.LogError('a {0} {1}', 1, true); CS.Logger.LogError('b {0}')");
    auto lines = log.Texts(engine::LogType::Error);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "a 1 True");
    EXPECT_EQ(lines[1], "b {0}");
    EXPECT_GE(Logger::m_errorList.size(), before + 2);
    EXPECT_EQ(Eval("#CS.Logger.m_errorList >= 2"), "true");
    env.DoString("CS.Logger.platChannel = 'test'");
    EXPECT_EQ(Logger::platChannel, "test");
    // This field is static too, so the value set from Lua would otherwise stay for the tests that
    // follow.
    Logger::platChannel = "outnet";
}

TEST_F(CoreExports, FileUtilitiesAndSettings) {
    // The process id keeps two runs of the test binary on one machine from sharing a folder.
    auto dir = std::filesystem::temp_directory_path() / ("mrv_lua_core_" + std::to_string(::getpid()));
    env.Global().Set("dir", dir.string());
    env.DoString(R"(
        ok = CS.GameUtility.SafeWriteAllText(dir .. '/a/b/c.txt', 'text')
        back = CS.GameUtility.SafeReadAllText(dir .. '/a/b/c.txt')
        missing = CS.GameUtility.SafeReadAllText(dir .. '/none.txt')
        CS.GameUtility.SafeWriteAllBytes(dir .. '/x.bin', '\0\1\2')
        bytes = CS.GameUtility.SafeReadAllBytes(dir .. '/x.bin')
        files = CS.GameUtility.GetSpecifyFilesInFolder(dir, {'.txt'}, false)
        ext = CS.GameUtility.GetFileExtension('a/B.PNG')
        CS.Setting.SERVER_RESOURCE_ADDR = 'http://127.0.0.1/Android/'
    )");
    EXPECT_EQ(Eval("ok"), "true");
    EXPECT_EQ(Eval("back"), "text");
    EXPECT_EQ(Eval("missing"), "nil");
    // The C++ literal doubles its backslashes so that Lua decodes the escapes. The comparison runs
    // in Lua and covers a zero byte, which must not end the data early.
    EXPECT_EQ(Eval("bytes == '\\0\\1\\2'"), "true");
    // The only .txt file lies two folders down in a/b, so a count of 1 shows that the search goes
    // into subfolders and that x.bin is filtered out.
    EXPECT_EQ(Eval("#files"), "1");
    EXPECT_EQ(Eval("ext"), ".png");
    EXPECT_EQ(Setting::SERVER_RESOURCE_ADDR, "http://127.0.0.1/Android/");
    EXPECT_EQ(Eval("CS.Setting.START_UP_URL"), Setting::START_UP_URL());
    EXPECT_NE(ErrorOf("CS.Setting.START_UP_URL = 'x'").find("read-only"), std::string::npos);
    Setting::SERVER_RESOURCE_ADDR.clear();
    std::filesystem::remove_all(dir);
}

TEST_F(CoreExports, CoroutineSystemRunsLuaFunctionsAsFrameTasks) {
    env.DoString(R"(
        steps = 0
        h = CS.CoroutineSystem.Instance:CreatCoroutine(function()
            for i = 1, 3 do steps = steps + 1; coroutine.yield() end
        end)
        tracked = CS.CoroutineSystem.Instance:Creat(function() while true do coroutine.yield() end end)
    )");
    EXPECT_EQ(Eval("steps"), "1");  // the first step runs at once
    EXPECT_EQ(Eval("h.isDone"), "false");
    // Frames one and two bring steps to 2 and 3. The third resume leaves the loop and ends the
    // function, and the remaining frames must change nothing.
    world.RunFrames(5);
    EXPECT_EQ(Eval("steps"), "3");
    EXPECT_EQ(Eval("h.isDone"), "true");
    // Only the task started with Creat is listed.
    EXPECT_EQ(Eval("#CS.CoroutineSystem.Instance.coroutines"), "1");
    env.DoString("CS.CoroutineSystem.Instance:Kill(tracked)");
    EXPECT_EQ(Eval("tracked.isDone"), "true");
    // A failing task ends and is logged with its traceback; the host goes on.
    LogCapture log;
    // The error comes after a yield, so it is raised while a frame runs and not inside the call
    // that creates the task.
    env.DoString(
        "bad = CS.CoroutineSystem.Instance:CreatCoroutine(function() coroutine.yield() error('boom') end)");
    world.RunFrames(2);
    EXPECT_EQ(Eval("bad.isDone"), "true");
    bool logged = false;
    for (const auto& l : log.Texts(engine::LogType::Exception))
        logged |= l.find("boom") != std::string::npos && l.find("traceback") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_NE(
        ErrorOf("CS.CoroutineSystem.Instance:CreatCoroutine(5)").find("frame task or function expected"),
        std::string::npos);
}

TEST_F(CoreExports, HostFrameTasksStartOnceAndReportDone) {
    binding::Registry extra;
    int steps = 0;
    // The step function reports true when the task is finished. It returns false at 1 and 2 and
    // true at 3, and it writes to a local of this test, which must outlive the task.
    extra.Function("Test.ThreeFrames",
                   [&steps]() { return engine::Task::FromStep([&steps] { return ++steps >= 3; }); });
    env.Install(extra);
    env.DoString("t = CS.Test.ThreeFrames(); h = CS.CoroutineSystem.Instance:CreatCoroutine(t)");
    EXPECT_EQ(Eval("t.started"), "true");
    EXPECT_NE(ErrorOf("CS.CoroutineSystem.Instance:CreatCoroutine(t)").find("already started"),
              std::string::npos);
    // The first step ran at creation, so two frames are enough. The other two show that a finished
    // task is not stepped again.
    world.RunFrames(4);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(Eval("h.isDone"), "true");
}

}  // namespace
