// LuaScript: private environments, injections and the lifecycle calls; LuaUpdater's global callbacks.
#include "lua/lua_script.h"

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "lua/lua_updater.h"
#include "lua_fixture.h"

namespace {

using LuaScriptTest = luatest::LuaHostTest;

// The name calls is written without _G, so each script collects the trace in its own table. Every
// entry ends with a space, which explains the trailing space in the expected strings.
const char* kRecorder = R"(
local function rec(what) calls = (calls or '') .. what .. ' ' end
function LuaAwake() rec('awake') end
function LuaOnEnable() rec('enable') end
function LuaStart() rec('start') end
function LuaUpdate() rec('update') end
function LuaLateUpdate() rec('late') end
function LuaFixedUpdate() rec('fixed') end
function LuaOnDisable() rec('disable') end
function LuaOnDestroy() rec('destroy') end
)";

// A template-like object: LuaPath set before the component's creation call.
engine::Ref<LuaScript> Spawn(const std::string& module, std::vector<Injection> injections = {}) {
    auto go = engine::GameObject::Create("holder");
    // A component added to an active object gets its creation call at once, while LuaPath is still
    // empty. Keeping the object inactive delays that call until the path and the injections are in
    // place, and activating it then loads the script.
    go->SetActive(false);
    auto s = go->AddComponent<LuaScript>();
    s->LuaPath = module;
    s->injections = std::move(injections);
    go->SetActive(true);
    return s;
}

TEST_F(LuaScriptTest, LifecycleCallsReachTheScriptInOrderAndDestructionReleasesIt) {
    // The appended LuaOnDestroy replaces the recorder's, so "destroy" never appears in the trace.
    // It copies calls to a real global because the script's table is no longer reachable through
    // the component after destruction.
    AddScript("Ui.Recorder", kRecorder + std::string("\nfunction LuaOnDestroy() _G.final = calls end"));
    world.time().fixedDeltaTime = 0.025;  // one fixed step per frame
    auto s = Spawn("Ui.Recorder");
    // Loading rewrites the module name in place: the dot becomes a slash and ".lua" is added.
    EXPECT_EQ(s->LuaPath, "Ui/Recorder.lua");
    EXPECT_TRUE(HasLine("LOAD luaScript:Ui/Recorder.lua"));
    world.Step();
    // Both switches happen between two frames, so they add only "disable enable". Awake and start
    // do not run a second time.
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_EQ(s->Table().Get<std::string>("calls"), "awake enable start fixed update late disable enable ");
    EXPECT_EQ(Eval<std::string>("tostring(calls)"), "nil");  // top-level names stay in the script's table
    // Destruction waits for the frame: the trace below gains one more "fixed update late" before
    // the last "disable".
    engine::Object::Destroy(s->gameObject());
    world.Step();
    EXPECT_EQ(Eval<std::string>("final"),
              "awake enable start fixed update late disable enable fixed update late disable ");
    EXPECT_FALSE(s->scriptEnv);
    EXPECT_FALSE(s->luaEnv);
    // The flags are joined with "or", so one callback that is still bound fails the check. A
    // leftover callback would keep a reference into the Lua state.
    EXPECT_FALSE(s->luaUpdate || s->luaStart || s->luaOnDestroy || s->luaAwake);
    EXPECT_EQ(CountErrors(">>>>"), 0);
}

TEST_F(LuaScriptTest, OnlyLuaStartGetsExactlyOneCallBeforeTheFirstFrame) {
    // The script defines none of the other callbacks, so five frames and the destruction must pass
    // without an attempt to call a missing function. The count lives in _G to remain readable once
    // the component is gone.
    AddScript("OnlyStart", "function LuaStart() _G.starts = (_G.starts or 0) + 1 end");
    auto s = Spawn("OnlyStart");
    world.RunFrames(5);
    engine::Object::Destroy(s->gameObject());
    world.Step();
    EXPECT_EQ(Eval<int>("starts"), 1);
    EXPECT_EQ(CountLines("threw", engine::LogType::Exception), 0);
}

TEST_F(LuaScriptTest, TwoComponentsOfOneModuleHaveSeparateTablesOverOneGlobalTable) {
    // Plain assignments land in the table of the component, so count is 1 in both, and
    // shared_total is kept per component too, despite its name. Only the write through _G is
    // common: the second run finds g at 1 and makes it 2.
    AddScript("Counter",
              "count = (count or 0) + 1\nshared_total = (shared_total or 0) + 1\n_G.g = (_G.g or 0) + 1");
    auto a = Spawn("Counter");
    auto b = Spawn("Counter");
    EXPECT_EQ(a->Table().Get<int>("count"), 1);
    EXPECT_EQ(b->Table().Get<int>("count"), 1);
    EXPECT_EQ(Eval<int>("g"), 2);
    EXPECT_EQ(Eval<std::string>("tostring(count)"), "nil");
    // Each table has its own component as self. If both lookups gave null, the two values would be
    // equal and the check would fail.
    EXPECT_NE(a->Table().Get<binding::LuaRef>("self").As<std::shared_ptr<LuaScript>>(),
              b->Table().Get<binding::LuaRef>("self").As<std::shared_ptr<LuaScript>>());
}

TEST_F(LuaScriptTest, InjectionsAreSetAfterSelfAndALaterOneWins) {
    AddScript("Injected", "seen = self.name .. '/' .. target.name");
    auto t1 = engine::GameObject::Create("first");
    auto t2 = engine::GameObject::Create("second");
    auto me = engine::GameObject::Create("me");
    // The entries are applied in list order after the built-in self, so "second" overwrites
    // "first" and me replaces the component. They must all be set before the chunk runs, because
    // it reads both names while loading.
    auto s = Spawn("Injected", {{"target", t1}, {"target", t2}, {"self", me}});
    EXPECT_EQ(s->Table().Get<std::string>("seen"), "me/second");
}

TEST_F(LuaScriptTest, ScriptAddedAtRunTimeStartsWhenItCallsAwake) {
    // LuaStart appends to _G.log without a default, so it would raise an error if it ever ran
    // before LuaAwake.
    AddScript("Late",
              "function LuaAwake() _G.log = (_G.log or '') .. 'A' end\n"
              "function LuaStart() _G.log = _G.log .. 'S' end");
    auto go = engine::GameObject::Create("runtime");
    auto s = go->AddComponent<LuaScript>();  // created with an empty LuaPath: nothing happens
    EXPECT_FALSE(s->scriptEnv);
    s->LuaPath = "Late";
    s->Awake();
    EXPECT_EQ(Eval<std::string>("log"), "A");
    // Awake was called by hand, yet the start call still comes with a later frame. The second step
    // shows that it is not repeated.
    world.Step();
    world.Step();
    EXPECT_EQ(Eval<std::string>("log"), "AS");
}

TEST_F(LuaScriptTest, DestroyingAScriptThatNeverLoadedLogsTheMarkerLine) {
    auto go = engine::GameObject::Create("empty");
    go->AddComponent<LuaScript>();
    engine::Object::Destroy(go);
    world.Step();
    // The path was empty, so no script table was ever made, and destruction logs a line of 36 '>'
    // characters.
    EXPECT_TRUE(HasLine(std::string(36, '>')));
}

TEST_F(LuaScriptTest, ErrorsAtLoadAndInCallbacksAreLoggedAndTheHostGoesOn) {
    // LuaUpdate is defined before the chunk fails, so it does exist in the table. It raises the
    // same counter as Flaky below: 3 tries after three frames, not 6, means that Broken's function
    // was never bound.
    AddScript("Broken",
              "function LuaUpdate() _G.tries = (_G.tries or 0) + 1; error('update failed') end\n"
              "error('load failed')");
    auto broken = Spawn("Broken");  // the chunk fails after the table was made: no retry, no callbacks
    EXPECT_TRUE(broken->scriptEnv);
    EXPECT_EQ(CountLines("load failed", engine::LogType::Exception), 1);

    AddScript("Flaky", "function LuaUpdate() _G.tries = (_G.tries or 0) + 1; error('update failed') end");
    auto flaky = Spawn("Flaky");
    auto missing = Spawn("No.Such.Script");
    // The lookup path is built from the module name: dots become slashes, with "MapA/" in front
    // and ".lua.bytes" behind.
    EXPECT_EQ(CountErrors("MapAssetPath failed : MapA/No/Such/Script.lua.bytes"), 1);
    world.RunFrames(3);
    EXPECT_EQ(Eval<int>("tries"), 3);  // called again each frame
    EXPECT_EQ(CountLines("update failed", engine::LogType::Exception), 3);
    missing->Awake();  // the table is set: the script is not looked up again
    EXPECT_EQ(CountErrors("MapAssetPath failed"), 1);
}

TEST_F(LuaScriptTest, LuaUpdaterForwardsFrameCallsToTheGlobalFunctions) {
    world.time().fixedDeltaTime = 0.0125;  // two fixed steps per 0.025 s frame
    lua().SafeDoString(
        "log = {}\n"
        "function Update(dt, udt) log[#log + 1] = string.format('U%.3f/%.3f', dt, udt) end\n"
        "function FixedUpdate(dt) log[#log + 1] = string.format('F%.4f', dt) end\n"
        "function LateUpdate() log[#log + 1] = 'L' end");
    // At half speed a 0.025 s frame advances scaled time by 0.0125 s, which is one fixed step
    // instead of two. Update gets the scaled and the unscaled time, and "%.3f" prints 0.0125 as
    // 0.013.
    world.time().timeScale = 0.5;
    lua().OnInit();
    world.Step();
    EXPECT_EQ(Eval<std::string>("table.concat(log, ' ')"), "F0.0125 U0.013/0.025 L");
    EXPECT_EQ(lua().gameObject()->GetComponent<LuaUpdater>(), lua().luaUpdater);
    // The second call must find the existing updater, since a second component would forward every
    // frame call twice.
    lua().OnInit();  // binds again on the same component
    EXPECT_EQ(lua().gameObject()->GetComponents<LuaUpdater>().size(), 1u);
}

TEST_F(LuaScriptTest, LuaUpdaterWithoutFunctionsDoesNothingAndErrorsRepeatEachFrame) {
    // A global that is not a function must be left unbound, just like FixedUpdate, which is not
    // defined at all. Calling the number each frame would raise an error.
    lua().SafeDoString("Update = 5");
    lua().OnInit();
    EXPECT_FALSE(lua().luaUpdater->luaUpdate);
    EXPECT_FALSE(lua().luaUpdater->luaFixedUpdate);
    world.Step();
    lua().SafeDoString("function LateUpdate() n = (n or 0) + 1; error('late') end");
    lua().OnInit();
    // The first failure must not unbind the function: two frames give two calls and two logged
    // exceptions.
    world.RunFrames(2);
    EXPECT_EQ(Eval<int>("n"), 2);
    EXPECT_EQ(CountLines("late", engine::LogType::Exception), 2);
    // After OnDispose the updater no longer calls LateUpdate, so n stays at 2 through another
    // frame.
    lua().luaUpdater->OnDispose();
    world.Step();
    EXPECT_EQ(Eval<int>("n"), 2);
}

}  // namespace
