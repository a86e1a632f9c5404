// The demo's NetDemo module, run from the content folder against the real demo game server.
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "binding/binding.h"
#include "core/lua_core.h"
#include "demo_game.pb.h"
#include "engine/scene/world.h"
#include "engine_lua/lua_engine.h"
#include "loopback_server.h"
#include "luamods/luamods.h"
#include "net/demo_game_server.h"
#include "net/lua_net.h"

namespace {

// Runs the demo's Lua network module in a real Lua environment and checks what it reports. The
// fixture builds a world and an environment whose loader reads modules from the content folder.
// The session tests start the module's coroutine, keep it in the Lua global `handle`, and step the
// world until it is done. The outcome travels back through Lua globals, so the port must be set
// before `demo.Run()` is called. The last test leaves Lua aside and compares the shipped protobuf
// descriptor with the one compiled into the test.
const std::string kScripts = std::string(MRV_SOURCE_DIR) + "/content/demo/AssetsPackage/MapA/";

// A file that cannot be opened yields an empty string, not an error; the module loader relies on
// that to report a missing module. Binary mode keeps the descriptor's bytes unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class NetDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::WorldOptions o;
        o.loadPrefs = false;
        world = std::make_unique<engine::World>(o);
        mrv::RegisterEngine(registry);
        mrv::RegisterCore(registry);
        mrv::RegisterNet(registry);
        env = std::make_unique<binding::LuaEnv>();
        // Comes after the three Register calls, so the registry it is given already holds the
        // engine, core and net bindings.
        env->Install(registry);
        luamods::AddBuiltins(*env);
        // Modules straight from the content folder, as the script bundle would hold them.
        env->AddLoader([](std::string& name) -> std::optional<std::string> {
            // `Demo.NetDemo` becomes `Demo/NetDemo`, which is read from `Demo/NetDemo.lua.bytes`
            // under kScripts.
            std::string path = name;
            for (char& c : path)
                if (c == '.') c = '/';
            std::string text = ReadFile(kScripts + path + ".lua.bytes");
            if (text.empty()) return std::nullopt;
            // The name is passed by reference, so the caller sees this path in place of the dotted
            // module name.
            name = path + ".lua";
            return text;
        });
        env->Global().Set("DEMO_GAME_PB", ReadFile(kScripts + "Demo/demo_game.pb.bytes"));
    }
    void TearDown() override {
        // The Lua environment goes before the world, so nothing in Lua outlives the engine it is
        // bound to.
        env->Dispose();
        env.reset();
        world.reset();
    }
    // Frames are instant on the virtual clock; the server works in real time between them.
    bool RunUntilDone(int maxFrames = 20000) {
        // The handle is tested before each step, so a coroutine that finished at once needs no
        // frame. With the default limit the pauses alone give the server at least 10 seconds
        // (20000 times 500 microseconds).
        for (int i = 0; i < maxFrames; ++i) {
            auto done = env->DoString("return handle.isDone");
            if (!done.empty() && done[0].As<bool>()) return true;
            world->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    binding::Registry registry;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<binding::LuaEnv> env;
};

TEST_F(NetDemo, LogsInGetsTheWelcomeAndUpdatesAndClosesCleanly) {
    mrv::DemoServerOptions o;
    o.updates = 40;
    o.intervalMs = 2;
    o.heartbeatEvery = 3;
    mrv::DemoGameServer server(o);
    ASSERT_TRUE(server.Start());
    env->Global().Set("DEMO_GAME_PORT", server.Port());
    // `updatesWanted` is changed between loading and running. The server is set to 40 updates,
    // well above the 12 wanted, so the client is the side that ends the session.
    env->DoString("demo = require('Demo.NetDemo') demo.updatesWanted = 12 handle = demo.Run()");
    ASSERT_TRUE(RunUntilDone());
    env->DoString("r = demo.result");
    auto r = env->Global().Get<binding::LuaTable>("r");
    EXPECT_TRUE(r.Get<bool>("connected"));
    EXPECT_TRUE(r.Get<bool>("clean"));
    EXPECT_GE(r.Get<int>("updates"), 12);
    EXPECT_GE(r.Get<int>("heartbeats"), 1);
    env->DoString(
        "name = r.welcome.display_name maps = #r.welcome.known_maps motd = #r.welcome.motd "
        "sent = r.goodbye.updates_sent");
    EXPECT_EQ(env->Global().Get<std::string>("name"), "demo-player");
    EXPECT_EQ(env->Global().Get<int>("maps"), 8);
    EXPECT_GT(env->Global().Get<int>("motd"), 1000);  // arrived compressed, delivered inflated
    // The server's own count in its goodbye must equal what the client counted, so an update lost
    // or delivered twice would show here.
    EXPECT_EQ(env->Global().Get<int>("sent"), r.Get<int>("updates"));
    server.Stop();
    EXPECT_EQ(server.SessionsFinished(), 1);
}

TEST_F(NetDemo, WithoutAPortItSkips) {
    env->DoString("demo = require('Demo.NetDemo') handle = demo.Run()");
    // Ten frames are enough because no port was set and nothing has to be waited for.
    ASSERT_TRUE(RunUntilDone(10));
    env->DoString("connected = demo.result.connected");
    EXPECT_FALSE(env->Global().Get<bool>("connected"));
}

TEST_F(NetDemo, RefusedConnectionEndsTheSessionWithoutAGoodbye) {
    env->Global().Set("DEMO_GAME_PORT", nettest::UnusedPort());
    env->DoString("demo = require('Demo.NetDemo') handle = demo.Run()");
    ASSERT_TRUE(RunUntilDone());
    env->DoString("connected = demo.result.connected clean = demo.result.clean");
    EXPECT_FALSE(env->Global().Get<bool>("connected"));
    EXPECT_FALSE(env->Global().Get<bool>("clean"));
}

// The committed descriptor set is the one of the proto file the server is built from.
TEST_F(NetDemo, ShippedDescriptorMatchesTheProtoFile) {
    google::protobuf::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(ReadFile(kScripts + "Demo/demo_game.pb.bytes")));
    ASSERT_EQ(set.file_size(), 1);
    google::protobuf::FileDescriptorProto compiled;
    mrv::demo::Welcome::descriptor()->file()->CopyTo(&compiled);
    // CopyTo leaves out the JSON names, while protoc writes them into a descriptor set; without
    // this call the two texts would differ.
    mrv::demo::Welcome::descriptor()->file()->CopyJsonNameTo(&compiled);
    google::protobuf::FileDescriptorProto shipped = set.file(0);
    // Source info holds comments and positions, which the compiled-in descriptor does not carry.
    shipped.clear_source_code_info();
    EXPECT_EQ(shipped.DebugString(), compiled.DebugString());
}

}  // namespace
