// SimpleHttp driven from Lua against a real loopback server: the Lua callback gets the finished request
// with its text, bytes and error, or nil on time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "binding/binding.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "engine_lua/lua_engine.h"
#include "http_echo_server.h"
#include "net/lua_net.h"

namespace {

// Drives SimpleHttp from Lua scripts against an echo server and checks what the Lua callbacks
// receive. The fixture polls background work at the start of each frame, so stepping the world is
// what moves requests forward. Callbacks store their findings in Lua globals, and the tests read
// those back through `DoString`. Real replies are awaited with PumpUntil, while the time-out needs
// just a few virtual frames.
class SimpleHttpLua : public ::testing::Test {
  protected:
    SimpleHttpLua() {
        world.AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
        mrv::RegisterEngine(registry);
        mrv::RegisterNet(registry);
        env.Install(registry);
        env.Global().Set("base", server.Url(""));
    }
    // Real replies need real time: frames with short pauses until the Lua condition holds.
    bool PumpUntil(const std::string& luaCondition) {
        // The condition is a Lua expression evaluated before each step. The sleep gives the server
        // real time, since stepping alone would run through the frames before a reply could
        // arrive.
        for (int i = 0; i < 20000; ++i) {
            if (env.DoString("return " + luaCondition)[0].As<bool>()) return true;
            world.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // Static because it supplies the initializer of `world`, before the fixture is fully
    // constructed.
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        return o;
    }
    // Declared first and so destroyed last: the environment, registry and world are gone before
    // the server is.
    mrv::test::HttpEchoServer server;
    engine::World world{Opts()};
    binding::Registry registry;
    binding::LuaEnv env;
};

TEST_F(SimpleHttpLua, CallbacksOfPostGetAndStartHttpReceiveTheFinishedRequest) {
    // Three requests run at once through the two static helpers and a hand-filled HttpInfo. The
    // huge time-out keeps the virtual clock, which runs ahead of real time, from ending them
    // early.
    env.DoString(R"(
        got = {}
        CS.SimpleHttp.HttpPost(base .. "/echo-bytes", { ["X-Token"] = "t7" }, "abc", function(www)
            got.post = { text = www.text, bytes = www.bytes, error = www.error, code = www.responseCode,
                         done = www.isDone }
        end, 1e9)
        CS.SimpleHttp.HttpGet(base .. "/missing", {}, nil, function(www)
            got.get = { error = www.error, code = www.responseCode }
        end, 1e9)
        local info = CS.HttpInfo()
        info.url, info.type, info.timeOut = base .. "/echo-bytes", CS.HTTP_TYPE.POST, 1e9
        info.byteData = "xyz"
        info.callbackDel = function(www) got.started = www.text end
        CS.SimpleHttp.newInstance:StartHttp(info)
    )");
    ASSERT_TRUE(PumpUntil("got.post ~= nil and got.get ~= nil and got.started ~= nil"));
    // The reply is the token, a bar, the body and the bytes 0 and 1: 2 + 1 + 3 + 2 = 8 for the
    // first post. The zero byte shows that neither text nor bytes is cut at a terminator. The
    // third request sends no token, so its reply begins with the bar.
    env.DoString(R"(
        assert(got.post.text == "t7|abc\0\1", got.post.text)
        assert(got.post.bytes == "t7|abc\0\1" and #got.post.bytes == 8)
        assert(got.post.error == nil and got.post.code == 200 and got.post.done)
        assert(got.get.code == 404 and type(got.get.error) == "string" and #got.get.error > 0, tostring(got.get.error))
        assert(got.started == "|xyz\0\1", got.started)
    )");
}

TEST_F(SimpleHttpLua, TimeOutCallsTheLuaCallbackWithNilOnce) {
    // `arg` starts as a string, so finding nil afterwards proves that the callback ran and was
    // handed nil.
    env.DoString(R"(
        calls, arg = 0, "unset"
        CS.SimpleHttp.HttpPost(base .. "/stall", {}, nil, function(www)
            calls = calls + 1
            arg = www
        end, 0)
    )");
    // More frames than the time-out needs, so a second call would be counted too.
    world.RunFrames(3);
    EXPECT_EQ(env.DoString("return calls")[0].As<int>(), 1);
    EXPECT_TRUE(env.DoString("return arg == nil")[0].As<bool>());
}

}  // namespace
