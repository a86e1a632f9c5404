/*
 * Checks the bridge between Lua and C++ from both sides, with small demo types that the fixture
 * registers. Many tests run a Lua chunk through env.DoString and then compare Eval's result as
 * text, so the expected values are strings such as "5.5" or "nil". ErrorOf gives the message of a
 * chunk that should fail. Globals set by one chunk stay visible to the next in the same test, and
 * tests that call Dispose do so near the end because the environment refuses to run chunks after
 * it.
 */
#include "binding/binding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "binding/test_types.h"
#include "support/lua_env_test.h"

namespace {

// Adds the demo types to the shared Lua fixture, so a test body can use CS.Demo and CS.Grid at
// once.
class BindingTest : public mrv::test::LuaEnvTest {
  protected:
    BindingTest() {
        // Register comes before Install, so the demo types are already in reg when it runs.
        demo::Register(reg);
        Install();
    }
};

// setup may be empty; expr is evaluated after it, and expected is the text of its first result.
struct Case {
    const char* setup;
    const char* expr;
    const char* expected;
};

TEST_F(BindingTest, MembersFromLua) {
    // The text tells Lua's number kinds apart: "2.0" is a float and "3" an integer. In the
    // TryDivide case select(2, ...) drops the success flag, leaving q = 3 and r = 1, so 3 * 10 + 1
    // gives "31".
    const Case cases[] = {
        {"", "CS.Demo.Node().name", "node"},
        {"", "CS.Demo.Node('a').name", "a"},
        {"n = CS.Demo.Node('a'); n.name = 'b'", "n.name", "b"},
        {"n = CS.Demo.Node(); n.hits = 2", "n:Add(1, 2.5)", "5.5"},
        {"", "CS.Demo.Node():Describe(3)", "int 3"},
        {"", "CS.Demo.Node():Describe('x')", "string x"},
        {"", "CS.Demo.Node():Describe(1, 2)", "pair 3"},
        {"n = CS.Demo.Node(); n.level = 4", "n.level", "4"},
        {"", "CS.Demo.Node().kind", "Node"},
        {"", "CS.Demo.Leaf('l').kind", "Leaf"},
        {"", "CS.Demo.Leaf('l'):Add(1, 1)", "2.0"},
        {"", "CS.Demo.Node.Make('m').name", "m"},
        {"", "CS.Demo.Node.Root.name", "root"},
        {"", "CS.Demo.Node.Root == CS.Demo.Node.Root", "true"},
        {"CS.Demo.Node.created = 3", "CS.Demo.Node.created", "3"},
        {"", "CS.Demo.Node.MAX_HITS", "10"},
        {"", "select('#', CS.Demo.Node():TryDivide(7, 2))", "3"},
        {"q, r = select(2, CS.Demo.Node():TryDivide(7, 2))", "q * 10 + r", "31"},
        {"", "CS.Demo.Node():TryDivide(7, 0)", "false"},
        {"v = CS.Demo.Node():Grow(21)", "v", "42"},
        {"", "CS.Demo.Node():Sum(1, 2, 3.5)", "6.5"},
        {"", "CS.Demo.Node():Sum()", "0.0"},
        {"", "CS.Demo.Node():Join({'a', 'b', 'c'})", "a,b,c"},
        {"", "#CS.Demo.Node().values", "3"},
        {"t = CS.Demo.Node().values; t[1] = 9", "CS.Demo.Node().values[1]", "1"},
        {"", "CS.Demo.Node():Size('abc')", "text 3"},
        {"", "CS.Demo.Node():Size(CS.Bytes('abcd'))", "bytes 4"},
        {"", "CS.Demo.Node():Raw('a\\0b') == 'a\\0b'", "true"},
        {"", "#CS.Bytes('xyz')", "3"},
        {"", "CS.Demo.Color.Blue", "5"},
        {"", "CS.Demo.Node().color", "1"},
        {"n = CS.Demo.Node(); n:Paint(CS.Demo.Color.Blue)", "n.color", "5"},
        {"n = CS.Demo.Node(); n:Paint('Red')", "n.color", "0"},
        {"n = CS.Demo.Node()", "n:Self() == n", "true"},
        {"n = CS.Demo.Node()", "rawequal(n:Self(), n)", "true"},
        {"", "CS.Demo.Node().missing", "nil"},
        {"", "CS.Grid.Name(CS.Demo.Leaf)", "Demo.Leaf"},
        {"g = CS.Grid(); g[2] = 7", "g[2] + g[0]", "7"},
    };
    // The cases share one environment, so globals such as n live on from case to case. A case that
    // uses one sets it in its own setup.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " | " + c.expr);
        if (*c.setup) env.DoString(c.setup, "setup");
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
}

TEST_F(BindingTest, ValueTypesAreCopiedAndHaveOperators) {
    env.DoString(R"(
        a = CS.Demo.Vec2(1, 2)
        b = a
        b.x = 10              -- same userdata: Lua assignment does not copy
        n = CS.Demo.Node()
        p = n.pos             -- a copy of the field
        p.x = 5
        n.pos = CS.Demo.Vec2(3, 4)
    )");
    // b = a made a second reference to one userdata, so the write through b shows in a.
    EXPECT_EQ(Eval("a.x"), "10.0");
    EXPECT_EQ(Eval("n.pos.x"), "3.0");
    // p kept its own 5 when n.pos was replaced by (3, 4), which shows that reading the field gave
    // a copy.
    EXPECT_EQ(Eval("p.x"), "5.0");
    EXPECT_EQ(Eval("(CS.Demo.Vec2(1, 2) + CS.Demo.Vec2(3, 4)).y"), "6.0");
    // The number stands on the left here and on the right in the next check, since Lua passes
    // operands to the operator in the order written and both orders must work.
    EXPECT_EQ(Eval("(2 * CS.Demo.Vec2(1, 2)).y"), "4.0");
    EXPECT_EQ(Eval("(CS.Demo.Vec2(1, 2) * 3).x"), "3.0");
    // Two separate userdata, so this is true only if values are compared and not identities.
    EXPECT_EQ(Eval("CS.Demo.Vec2(1, 2) == CS.Demo.Vec2(1, 2)"), "true");
    // 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(Eval("CS.Demo.Vec2(3, 4):Length2()"), "25.0");
    EXPECT_EQ(Eval("tostring(CS.Demo.Vec2(1, 2))"), "(1.000000, 2.000000)");
}

TEST_F(BindingTest, LiveContainers) {
    // s, q and d are views of the node's own containers, unlike the value types above. What is
    // pushed through them is read back through n below.
    env.DoString(R"(
        n = CS.Demo.Node()
        s = n.undo
        s:Push(1); s:Push(2); s:Push(3)
        top = s:Pop()
        q = n.inbox
        q:Enqueue('a'); q:Push('b')
        first = q:Dequeue()
        d = n.scores
        d['x'] = 1
        d:Add('y', 2)
        ok, y = d:TryGetValue('y')
        sum = 0
        for k, v in pairs(d) do sum = sum + v end
    )");
    EXPECT_EQ(Eval("top"), "3");
    // Three pushes and one pop leave 1 and 2, with 2 on top.
    EXPECT_EQ(Eval("n.undo.Count"), "2");
    EXPECT_EQ(Eval("n.undo:Peek()"), "2");
    EXPECT_EQ(Eval("first"), "a");
    EXPECT_EQ(Eval("n.inbox:Peek()"), "b");
    EXPECT_EQ(Eval("n.scores.Count"), "2");
    EXPECT_EQ(Eval("n.scores:ContainsKey('x')"), "true");
    // A missing key reads as nil, as in a plain Lua table, and raises no error.
    EXPECT_EQ(Eval("n.scores['nope']"), "nil");
    EXPECT_EQ(Eval("y"), "2");
    EXPECT_EQ(Eval("sum"), "3");
    // Pop on an empty stack gives nil rather than an error.
    EXPECT_EQ(Eval("CS.Demo.Node().undo:Pop()"), "nil");
    // Add refuses a key that is already there. Writing by index replaces the value instead, as the
    // loop in StackIsBalancedAfterEveryKindOfCall does with scores['k'].
    EXPECT_NE(ErrorOf("n.scores:Add('x', 5)").find("same key"), std::string::npos);
}

// The node is a temporary with no Lua variable of its own, so only s can keep it alive. The
// collector runs twice because Lua frees an object with a finalizer in a later cycle than the one
// that finalizes it.
TEST_F(BindingTest, ContainersStayAliveThroughTheirOwner) {
    // The container outlives every Lua reference to its owner.
    env.DoString("s = CS.Demo.Node().undo; collectgarbage(); collectgarbage(); s:Push(4)");
    EXPECT_EQ(Eval("s:Peek()"), "4");
}

TEST_F(BindingTest, CallbacksAndEvents) {
    env.DoString(R"(
        n = CS.Demo.Node()
        n.transform = function(v) return v * 3 end
        got = {}
        f = function(v) got[#got + 1] = v end
        n.changed:AddListener(f)
        n:Fire(1)
        removed = n.changed:RemoveListener(f)
        again = n.changed:RemoveListener(f)
        n:Fire(2)
    )");
    EXPECT_EQ(Eval("n:Apply(5)"), "15");
    // The function is applied to its own result: 1 becomes 2, then 3.
    EXPECT_EQ(Eval("CS.Demo.Node.Twice(function(v) return v + 1 end, 1)"), "3");
    // Only Fire(1) was heard, because f had been removed before Fire(2).
    EXPECT_EQ(Eval("#got"), "1");
    // Removing works only if the binding recognises f as the function it was given before. The
    // second removal finds nothing and gives false.
    EXPECT_EQ(Eval("removed"), "true");
    EXPECT_EQ(Eval("again"), "false");
    // A host callback read back from a field is the same Lua function.
    EXPECT_EQ(Eval("n.transform(2)"), "6");
}

TEST_F(BindingTest, LuaErrorsInCallbacksReachTheCaller) {
    auto fn = env.DoString("return function(x) if x > 1 then error('too big: ' .. x) end return x end")[0];
    // The Lua function becomes an ordinary std::function, so the host can call it without knowing
    // about Lua.
    auto cb = fn.As<std::function<int(int)>>();
    EXPECT_EQ(cb(1), 1);
    // A try block in place of EXPECT_THROW, because the message and the traceback are both
    // examined.
    try {
        cb(5);
        FAIL() << "no exception";
    } catch (const binding::LuaError& e) {
        EXPECT_NE(e.message().find("too big: 5"), std::string::npos);
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
    }
    // Wrong result type.
    auto bad = env.DoString("return function() return {} end")[0].As<std::function<int()>>();
    // The call itself succeeds, but the table it returns cannot become an int, and that too must
    // reach the caller as LuaError.
    EXPECT_THROW(bad(), binding::LuaError);
    // Inside a host call the error becomes a Lua error again, with the callback's message.
    EXPECT_NE(ErrorOf("CS.Demo.Node.Twice(function() error('inner') end, 1)").find("inner"),
              std::string::npos);
    // After Dispose the callback is inert.
    env.Dispose();
    // The same call returned 1 before Dispose, so the throw can only come from the closed
    // environment.
    EXPECT_THROW(cb(1), binding::LuaError);
}

TEST_F(BindingTest, ArgumentErrorsNameTheMemberAndTheTypes) {
    struct ErrCase {
        const char* code;
        const char* expected;
    };
    // Argument numbers leave out self: in Add('x', 1) called with a colon, 'x' is #1. Add(5, 1, 2)
    // called with a dot passes 5 as self and gets the message about a bad self. The Grid case
    // assigns to a local because Lua does not accept a bare index expression as a statement.
    const ErrCase cases[] = {
        {"CS.Demo.Node():Add('x', 1)", "bad argument #1 to 'Demo.Node.Add' (number expected, got string)"},
        {"CS.Demo.Node():Add(1)", "bad argument #2 to 'Demo.Node.Add' (number expected, got no value)"},
        {"CS.Demo.Node().Add(5, 1, 2)",
         "calling 'Demo.Node.Add' on bad self (Demo.Node expected, got number)"},
        {"CS.Demo.Node():Describe(true)",
         "no overload of 'Demo.Node.Describe' takes (boolean); expected (integer), (string) or (integer, "
         "integer)"},
        {"CS.Demo.Node():Paint(7)",
         "bad argument #1 to 'Demo.Node.Paint' (expected one of Red, Green, Blue, got 7)"},
        {"CS.Demo.Node():Paint('Pink')", "expected one of Red, Green, Blue, got 'Pink'"},
        {"CS.Demo.Node():Join({'a', 2, {}})",
         "bad argument #1 to 'Demo.Node.Join' (element 3: string expected, got table)"},
        {"CS.Demo.Node().level = -1", "level must not be negative"},
        {"CS.Demo.Node().kind = 'x'", "'Demo.Node.kind' is read-only"},
        {"CS.Demo.Node().nope = 1", "'Demo.Node' has no member 'nope'"},
        {"CS.Demo.Node.Throw()", "host failure"},
        {"local _ = CS.Grid()[9]", "index out of range"},
        {"CS.Demo.Node():Add(1.5, {})", "bad argument #2 to 'Demo.Node.Add' (number expected, got table)"},
        {"CS.Demo.Node():Paint(1.5)", "expected one of Red, Green, Blue"},
        {"CS.Demo.Node():Describe({})", "no overload of 'Demo.Node.Describe' takes (table)"},
        {"CS.Demo.Leaf()", "bad argument #1 to 'Demo.Leaf' (string expected, got no value)"},
        {"CS.Grid.Name(1)", "type expected, got number"},
        {"CS.Demo.Node.Twice(1, 1)", "function expected, got number"},
    };
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::string err = ErrorOf(c.code);
        // Searches for a part of the message, since the text starts with the position of the Lua
        // caller.
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    }
    // The position of the Lua caller is in front.
    EXPECT_EQ(ErrorOf("CS.Demo.Node.Throw()").rfind("[string \"test\"]:1:", 0), 0u);
}

TEST_F(BindingTest, DestroyedObjectsReadAsNullAndIgnoreCalls) {
    env.DoString(R"(
        n = CS.Demo.Node('x')
        alive = CS.IsNull(n)
        n:Destroy()
        dead = CS.IsNull(n)
        deadMethod = n:IsNull()
        name = n.name
        n.name = 'y'
        r = n:Add(1, 2)
        nilNull = CS.IsNull(nil)
        numNull = CS.IsNull(3)
    )");
    // alive holds the result of CS.IsNull before Destroy, so "false" is the answer for a living
    // object.
    EXPECT_EQ(Eval("alive"), "false");
    EXPECT_EQ(Eval("dead"), "true");
    // IsNull still answers when called as a method on a destroyed object, while the other members
    // give nil.
    EXPECT_EQ(Eval("deadMethod"), "true");
    // Reading name, writing it and calling Add after Destroy raised no error, or the chunk above
    // would have stopped.
    EXPECT_EQ(Eval("name"), "nil");
    EXPECT_EQ(Eval("r"), "nil");
    EXPECT_EQ(Eval("nilNull"), "true");
    // A number is not an object reference, so it does not count as null; nil does.
    EXPECT_EQ(Eval("numNull"), "false");
    EXPECT_EQ(Eval("tostring(n)"), "Demo.Node: null");
}

TEST_F(BindingTest, SharedOwnershipAndIdentity) {
    auto node = std::make_shared<demo::Node>("shared");
    env.Global().Set("held", node);
    // One reference is the local node and the other belongs to Lua.
    EXPECT_EQ(node.use_count(), 2);
    EXPECT_EQ(Eval("held.name"), "shared");
    env.DoString("held.hits = 5");
    // The write from Lua reached this very object, so the userdata holds no copy.
    EXPECT_EQ(node->hits, 5);
    // The same object is the same userdata.
    env.Global().Set("again", node);
    // rawequal bypasses any __eq metamethod, so it is true only for one and the same userdata.
    // Scripts can therefore use host objects as table keys.
    EXPECT_EQ(Eval("rawequal(held, again)"), "true");
    // A derived object pushed as its base comes out as the derived type.
    std::shared_ptr<demo::Node> leaf = std::make_shared<demo::Leaf>("leaf");
    env.Global().Set("leaf", leaf);
    // leafOnly is found although the pointer was pushed as a Node, so the binding looks at the
    // object's run-time type.
    EXPECT_EQ(Eval("leaf.leafOnly"), "7");
    // Only the first nine characters, the length of "Demo.Leaf", are compared; the rest of the
    // text is left open.
    EXPECT_EQ(Eval("tostring(leaf):sub(1, 9)"), "Demo.Leaf");
    // Lua hands the object back.
    auto back = env.Global().Get<std::shared_ptr<demo::Node>>("held");
    EXPECT_EQ(back, node);
    // held and again name the same userdata, so both must be cleared before it can be collected.
    env.DoString("held = nil; again = nil; leaf = nil; collectgarbage(); collectgarbage()");
    // back is a share held by the host; without the reset the count below would be 2.
    back.reset();
    EXPECT_EQ(node.use_count(), 1);
}

TEST_F(BindingTest, ChunksEnvironmentsAndLoaders) {
    auto sandbox = env.NewTable();
    sandbox.Set("x", 41);
    env.DoString("y = x + 1", "box", &sandbox);
    // The chunk read x = 41 from the sandbox and wrote y there, and the next check shows that no
    // global y appeared.
    EXPECT_EQ(sandbox.Get<int>("y"), 42);
    EXPECT_EQ(env.Global().Get<binding::LuaRef>("y").Type(), LUA_TNIL);

    std::vector<std::string> asked;
    // A loader takes the module name by reference. Returning nullopt means the script is not
    // there, and changing path sets the chunk name Lua reports, here "@Game/Main.lua".
    env.AddLoader([&](std::string& path) -> std::optional<std::string> {
        asked.push_back(path);
        if (path != "Game.Main") return std::nullopt;
        path = "Game/Main.lua";
        return std::string("return { answer = 42, where = debug.getinfo(1, 'S').source }");
    });
    EXPECT_EQ(Eval("require('Game.Main').answer"), "42");
    EXPECT_EQ(Eval("require('Game.Main').where"), "@Game/Main.lua");
    EXPECT_NE(ErrorOf("require('Nope')").find("no script 'Nope' from the host loader"), std::string::npos);
    // A chunk with a syntax error from a loader gives the require's error.
    env.AddLoader([](std::string& path) -> std::optional<std::string> {
        // The first loader is still installed and returns nullopt for this name, so the search
        // goes on to this one.
        if (path != "Broken") return std::nullopt;
        return std::string("return +");
    });
    EXPECT_NE(ErrorOf("require('Broken')").find("error loading module 'Broken'"), std::string::npos);
    // Binary chunks are refused unless allowed.
    std::string dumped = env.DoString("return string.dump(function() return 7 end)")[0].As<std::string>();
    EXPECT_THROW(env.DoString(dumped), binding::LuaError);
    env.SetAllowBinaryChunks(true);
    // The very bytes refused above now load, so only the setting made the difference.
    EXPECT_NO_THROW(env.DoString(dumped));
    EXPECT_NE(ErrorOf("error('boom')").find("boom"), std::string::npos);
    EXPECT_NE(ErrorOf("x = = 1").find("unexpected symbol"), std::string::npos);
}

// Scripts arrive with downloaded content: what runs commands or loads native code is withheld until the
// host asks for it; the standard libraries the scripts use, package.loaded and require stay.
TEST_F(BindingTest, SystemAccessIsWithheldUntilEnabled) {
    // In standard Lua the searchers from the third on load C libraries, so a nil there means that
    // require cannot reach native code.
    const char* withheld =
        "os.execute == nil and io.popen == nil and package.loadlib == nil and package.searchers[3] == nil";
    EXPECT_EQ(Eval(withheld), "true");
    EXPECT_EQ(Eval("type(os.time) == 'function' and type(io.open) == 'function' and "
                   "type(package.loaded.string) == 'table' and type(require) == 'function'"),
              "true");
    EXPECT_NE(ErrorOf("os.execute('true')").find("attempt to call a nil value"), std::string::npos);
    env.EnableSystemAccess();
    // The last searcher is checked by length, so the test does not depend on how many there are
    // once access is enabled.
    EXPECT_EQ(Eval("type(os.execute) == 'function' and type(io.popen) == 'function' and "
                   "type(package.loadlib) == 'function' and type(package.searchers[#package.searchers]) == "
                   "'function'"),
              "true");
}

// An opener in the form Lua expects: it leaves one table on the stack and returns 1, and that
// table becomes the result of require.
static int OpenAnswer(lua_State* L) {
    lua_newtable(L);
    lua_pushinteger(L, 42);
    // The table is at -2 because the number lies on top of it; lua_setfield pops the number and
    // leaves the table.
    lua_setfield(L, -2, "value");
    return 1;
}

TEST_F(BindingTest, BuiltinModulesTickAndGlobals) {
    env.AddBuildin("answer", OpenAnswer);
    EXPECT_EQ(Eval("require('answer').value"), "42");
    env.DoString("LauncherMain = { IEnumerator = true }");
    EXPECT_EQ(env.Global().GetPath("LauncherMain.IEnumerator").Type(), LUA_TBOOLEAN);
    // Nope does not exist, so Deeper would be an index on nil. GetPath must give nil there instead
    // of raising an error.
    EXPECT_TRUE(env.Global().GetPath("LauncherMain.Nope.Deeper").IsNil());
    env.DoString("garbage = {} for i = 1, 10000 do garbage[i] = {i} end garbage = nil");
    // LUA_GCCOUNT reports the heap in kilobytes; the 10000 small tables dropped above are still
    // counted unless the collector has already reached them.
    int before = lua_gc(env.L(), LUA_GCCOUNT, 0);
    // The collector is never asked for a full cycle here, so the drop in memory has to come from
    // Tick advancing it in steps.
    for (int i = 0; i < 200; ++i) env.Tick();
    EXPECT_LT(lua_gc(env.L(), LUA_GCCOUNT, 0), before);
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

TEST_F(BindingTest, TablesFromTheHostIgnoreKeysLuaRefuses) {
    auto t = env.NewTable();
    t.Set(binding::LuaRef(), 1);  // nil key: would raise outside any protected call
    // NaN is the other key that Lua refuses, as it is not equal to itself. The host call must drop
    // it quietly.
    t.Set(std::nan(""), 2);
    t.Set("k", 3);
    env.Global().Set("t", t);
    // Counts with pairs that only "k" went in.
    EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(t) do n = n + 1 end return n end)()"), "1");
    EXPECT_EQ(Eval("t.k"), "3");
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

TEST_F(BindingTest, StackIsBalancedAfterEveryKindOfCall) {
    lua_State* L = env.L();
    // Mixes calls that succeed with calls that fail inside pcall, 50 times over, because an error
    // path that forgets to pop is easy to miss. One slot left behind on the host's stack would
    // make the check below differ from 0.
    env.DoString(R"(
        n = CS.Demo.Node()
        for i = 1, 50 do
            n:Add(i, i); n.name = 'a'; local _ = n.name; n.undo:Push(i); pcall(n.Add, n, 'x')
            pcall(function() n.kind = 1 end); local _ = CS.Demo.Node.Root; n.scores['k'] = i
        end
    )");
    EXPECT_EQ(lua_gettop(L), 0);
    auto cb =
        env.DoString("return function(a) return a end")[0].As<std::function<std::string(std::string)>>();
    // Calls from the host into Lua use the same stack, so they need their own check. Ten calls
    // would pile up any slot left behind.
    for (int i = 0; i < 10; ++i) cb("x");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(BindingTest, DisposeReleasesHostObjects) {
    auto node = std::make_shared<demo::Node>();
    env.Global().Set("n", node);
    // Taken before Dispose, to show that a handle still held by the host turns invalid instead of
    // pointing into a closed state.
    auto ref = env.Global().Get<binding::LuaRef>("n");
    env.Dispose();
    EXPECT_TRUE(env.IsDisposed());
    EXPECT_FALSE(ref.Valid());
    // Only the local share is left, so Dispose released the one Lua held without a separate
    // collection.
    EXPECT_EQ(node.use_count(), 1);
    EXPECT_THROW(env.DoString("return 1"), binding::LuaError);
}

}  // namespace
