// LuaManager: statements, script loading, game and hotfix start, pause/resume, ticking and restarts.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "lua/lua_updater.h"
#include "lua_fixture.h"

namespace {

using LuaManagerTest = luatest::LuaHostTest;

TEST_F(LuaManagerTest, InitBuildsTheEnvironmentWithBuiltinsAndExports) {
    EXPECT_TRUE(HasLine("InitLuaEnv not null!!!"));
    EXPECT_FALSE(lua().isStarted);
    EXPECT_FALSE(lua().HasGameStart());
    EXPECT_EQ(lua().AssetbundleName(), "mapa.assetbundle");
    EXPECT_EQ(lua().gameObject()->name(), "LuaManager");
    // The three type names are joined without a separator, so the expected text comes out only if
    // each of the three requires returns a table.
    EXPECT_EQ(Eval<std::string>("type(require('pb')) .. type(require('pack')) .. type(require('rapidjson'))"),
              "tabletabletable");
    EXPECT_TRUE(Eval<bool>("CS.LuaManager.Instance.luaEnv ~= nil"));
    EXPECT_EQ(Eval<std::string>("CS.LuaManager.gameMainScriptName"), "GameMain");
}

TEST_F(LuaManagerTest, SafeDoStringLogsErrorsWithTheStatementAndGoesOn) {
    lua().SafeDoString("x = 1 +");  // syntax error
    lua().SafeDoString("error('bad thing')");
    lua().SafeDoString("y = 2");
    // Two of the three statements fail, one at compile time and one while running, so the third
    // must add no error. The value of y read below shows that it ran after both failures.
    ASSERT_EQ(CountErrors("SafeDoString Error : "), 2);
    // The log puts the failing statement directly before Lua's own message, which is why "1 +"
    // runs straight into the chunk name here.
    EXPECT_EQ(CountErrors("SafeDoString Error : x = 1 +[string \"chunk\"]:1:"), 1);
    EXPECT_EQ(CountErrors("SafeDoString Error : error('bad thing')[string \"chunk\"]:1: bad thing"), 1);
    EXPECT_EQ(CountErrors("stack traceback"), 1);  // the runtime error carries its traceback
    EXPECT_EQ(Eval<int>("y"), 2);
}

TEST_F(LuaManagerTest, LoadRunsAModuleOnceAndReloadRunsItAgain) {
    // The chunk counts its own executions in the global runs. A count of 1 after two LoadScript
    // calls means that the second call did not execute it, and 2 after the reload means that
    // ReloadScript did not settle for the module already loaded.
    AddScript("a.b.c", "runs = (runs or 0) + 1\nreturn {n = runs}");
    lua().LoadScript("a.b.c");
    lua().LoadScript("a.b.c");
    EXPECT_EQ(Eval<int>("runs"), 1);
    lua().ReloadScript("a.b.c");
    EXPECT_EQ(Eval<int>("runs"), 2);
    AddScript("never.before", "fresh = true");
    lua().ReloadScript("never.before");  // a module never loaded simply loads
    EXPECT_TRUE(Eval<bool>("fresh"));
    EXPECT_EQ(CountErrors("SafeDoString Error"), 0);
}

TEST_F(LuaManagerTest, ScriptNamesCannotBreakOutOfTheStatement) {
    // Pasted unescaped between single quotes in a call, this name would end the string, run an
    // assignment and comment out the rest of the statement.
    lua().LoadScript("x') injected = true --");
    // Comparing with true turns an unset global into a plain false, so Eval gets a boolean in both
    // cases.
    EXPECT_FALSE(Eval<bool>("injected == true"));
    // The whole text is taken as one script name, whose lookup fails once.
    EXPECT_EQ(CountErrors("MapAssetPath failed : "), 1);
}

TEST_F(LuaManagerTest, StartGameRequiresGameMainAndCallsStart) {
    AddScript("GameMain", "GameMain = {}\nfunction GameMain.Start() started = (started or 0) + 1 end");
    // No LoadScript call comes before this, so StartGame has to load GameMain itself before it can
    // call Start.
    lua().StartGame();
    EXPECT_EQ(Eval<int>("started"), 1);
    EXPECT_TRUE(lua().HasGameStart());
}

TEST_F(LuaManagerTest, HotfixStartsStopsAndRestartsFromAFreshLoad) {
    // The global loads counts executions of the chunk, and log collects the calls: S with the load
    // count for Start, T for Stop.
    AddScript("Lua.HotfixMain",
              "loads = (loads or 0) + 1\nHotfixMain = {}\n"
              "function HotfixMain.Start() log = (log or '') .. 'S' .. loads end\n"
              "function HotfixMain.Stop() log = (log or '') .. 'T' end");
    lua().StartHotfix(false);
    lua().StartHotfix(false);
    // The first call loads the module and starts it (S1). The second starts it again without a new
    // load (S1). With true, the running hotfix is stopped first (T), then the chunk runs again, so
    // loads becomes 2 before Start adds S2.
    lua().StartHotfix(true);
    EXPECT_EQ(Eval<std::string>("log"), "S1S1TS2");
}

TEST_F(LuaManagerTest, PauseAndResumeReachTheLauncherOnlyOnceStarted) {
    AddScript(
        "Launcher.LauncherMain",
        "LauncherMain = {calls = ''}\n"
        "function LauncherMain.OnApplicationPause() LauncherMain.calls = LauncherMain.calls .. 'P' end\n"
        "function LauncherMain.OnApplicationFocus() LauncherMain.calls = LauncherMain.calls .. 'F' end");
    lua().LoadScript("Launcher.LauncherMain");
    world.SetApplicationPause(true);
    world.SetApplicationPause(false);
    world.SetApplicationFocus(false);
    // LauncherMain is loaded and has both functions, but isStarted is still false, so none of the
    // three notifications above may reach it.
    EXPECT_EQ(Eval<std::string>("LauncherMain.calls"), "");
    lua().isStarted = true;
    world.SetApplicationPause(true);
    world.SetApplicationFocus(false);  // focus changes are not reported
    world.SetApplicationFocus(true);
    // Ending the pause is what calls OnApplicationFocus in the script. The expected "PF" has room
    // for a single F, so a focus change that was also forwarded would show up as an extra letter.
    world.SetApplicationPause(false);
    EXPECT_EQ(Eval<std::string>("LauncherMain.calls"), "PF");
}

TEST_F(LuaManagerTest, WithoutAnEnvironmentOperationsDoNothing) {
    // This second shared pointer keeps the environment alive while the manager's member is null,
    // so that it can be put back at the end.
    auto env = lua().luaEnv;
    lua().luaEnv = nullptr;
    // Dropping the lines logged during set-up makes the emptiness check below cover only the calls
    // made without an environment.
    lines.clear();
    lua().SafeDoString("error('x')");
    lua().LoadScript("a");
    lua().StartHotfix(true);
    lua().OnInit();
    world.Step();
    EXPECT_TRUE(lines.empty());
    // Unlike the calls above, which stay silent, StartGame and Restart each log one line about the
    // null environment, hence the count of 2.
    lua().StartGame();
    lua().Restart(true);
    EXPECT_EQ(CountLines("LuaEnv is NULL", engine::LogType::Log), 2);
    EXPECT_FALSE(lua().HasGameStart());
    // OnInit was called above with no environment, so it must not have left an updater behind.
    EXPECT_FALSE(lua().luaUpdater);
    lua().luaEnv = env;
}

TEST_F(LuaManagerTest, TickStepsTheCollectorEachFrame) {
    // With the automatic collector stopped only the per-frame steps can free this garbage.
    lua().SafeDoString("collectgarbage('stop'); junk = {} for i = 1, 20000 do junk[i] = {i} end junk = nil");
    // The count is in kilobytes and is taken while the 20000 small tables are unreachable but not
    // yet freed. Falling below half of it takes a real collection, not just small variations
    // between two readings.
    double before = Eval<double>("collectgarbage('count')");
    world.RunFrames(200);
    EXPECT_LT(Eval<double>("collectgarbage('count')"), before / 2);
}

TEST_F(LuaManagerTest, RestartFalseChangesNothing) {
    lua().SafeDoString("kept = 42");
    lua().isStarted = true;
    // A copy of the pointer lets the test compare identity afterwards: the same environment object
    // must still be in place, along with its globals.
    auto env = lua().luaEnv;
    lua().Restart(false);
    EXPECT_EQ(lua().luaEnv, env);
    EXPECT_TRUE(lua().isStarted);
    EXPECT_EQ(Eval<int>("kept"), 42);
}

TEST_F(LuaManagerTest, RestartBuildsAFreshEnvironmentAndDisposesTheOldOneOnceReleased) {
    // The global kept marks the old state, and Update gives the updater a function that belongs to
    // it. That bound function is what keeps the old environment in use after the restart.
    lua().SafeDoString("kept = 42\nfunction Update(dt, udt) ticks = (ticks or 0) + 1 end");
    lua().isStarted = true;
    lua().OnInit();
    ASSERT_TRUE(lua().luaUpdater);
    world.Step();
    // A weak pointer is used so that the test itself does not keep the old environment alive. With
    // a shared one, the final expired() check could never hold.
    auto old = std::weak_ptr<binding::LuaEnv>(lua().luaEnv);

    lua().Restart(true);
    EXPECT_FALSE(lua().isStarted);
    EXPECT_NE(lua().luaEnv, old.lock());
    EXPECT_FALSE(Eval<bool>("kept ~= nil"));
    EXPECT_EQ(Eval<std::string>("type(require('rapidjson'))"), "table");
    // One line comes from building the environment during set-up and the other from the restart.
    EXPECT_EQ(CountLines("InitLuaEnv not null!!!", engine::LogType::Log), 2);

    // The updater still calls into the old environment until the scripts rebind it.
    world.RunFrames(3);
    // This has to be an ASSERT, because the next line dereferences the result of lock().
    ASSERT_FALSE(old.expired());
    EXPECT_FALSE(old.lock()->IsDisposed());
    // The replaced environment is not disposed at the restart but counted as retired, since
    // closing it while the updater still holds its Update function would break the next frame.
    EXPECT_EQ(lua().RetiredEnvCount(), 1u);
    EXPECT_EQ(CountLines("threw", engine::LogType::Exception), 0);

    lua().SafeDoString("function Update() fresh = true end");
    // Binding again replaces the updater's function from the old state with the one just defined
    // in the new state. With that last use gone, the retired count is back to 0 after the next
    // frame and the weak pointer has expired.
    lua().OnInit();
    world.Step();
    EXPECT_TRUE(Eval<bool>("fresh"));
    EXPECT_EQ(lua().RetiredEnvCount(), 0u);
    EXPECT_TRUE(old.expired());
}

}  // namespace

namespace {

TEST_F(LuaManagerTest, DestroyingTheManagerClosesItsEnvironmentsEvenWhenScriptsHoldIt) {
    lua().SafeDoString("held = CS.LuaManager.Instance");  // the state now holds the manager
    // The restart leaves two states that refer back to the manager, the retired one and the
    // current one. As globals do not carry over, held has to be set again in the new state.
    lua().Restart(true);
    lua().SafeDoString("held = CS.LuaManager.Instance");
    std::weak_ptr<binding::LuaEnv> env = lua().luaEnv;
    std::weak_ptr<engine::Object> self = manager.shared();
    engine::Object::Destroy(lua().gameObject());
    // The fixture's own reference must go as well, otherwise self could not expire. What remains
    // is the loop from the manager to its environment and back through held, which destruction has
    // to break because reference counts alone would not.
    manager = nullptr;
    world.Step();
    world.Step();
    EXPECT_TRUE(env.expired());
    EXPECT_TRUE(self.expired());
}

}  // namespace

namespace {

TEST_F(LuaManagerTest, AFaultyExportListIsLoggedAndTheEnvironmentStillRuns) {
    // The manager made during set-up already has its exports, so it is removed first. The new list
    // must be set before Instance() builds the next manager, or it would not be used.
    lua().DestroySelf();
    manager = nullptr;
    world.Step();
    LuaManager::SetExports([](binding::Registry& r) {
        luatest::RegisterTestExports(r);
        // The throw comes after the test exports are registered, so the list fails with its
        // entries already in the registry. The exception text must then appear in the error log
        // instead of leaving Instance().
        throw std::logic_error("two types registered as X");
    });
    manager = LuaManager::Instance();
    EXPECT_EQ(CountErrors("LuaManager exports failed : two types registered as X"), 1);
    ASSERT_TRUE(lua().GetLuaEnv());
    EXPECT_EQ(Eval<std::string>("CS.LuaManager.gameMainScriptName"), "GameMain");
}

}  // namespace
