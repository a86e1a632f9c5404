// Cost of a call across the binding against a hand-written lua_CFunction doing the same work and making the
// same checks (each argument's type, no extra arguments, the object's class; a callback's error handler
// with a traceback and its result's type), in the same run: an instance method with two number arguments,
// a one-argument method, a static method, a property read, and a Lua callback called from C++. Each
// Lua-side benchmark makes kCalls calls per iteration; "ns/call" is the figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

#include "binding/binding.h"

namespace {

constexpr int kCalls = 1000;

// The object both bindings work on. Add changes total, so each call depends on the one before.
struct Counter {
    double total = 0;
    double value = 2.5;
    double Add(double a, double b) {
        total += a + b;
        return total;
    }
    double Scale(double k) { return value * k; }
    static double Mix(double a, double b) { return a * 0.5 + b; }
};

// ---- hand-written versions ----
const char kHandMeta[] = "bench.HandCounter";

// The userdata holds a pointer to the Counter, not the Counter itself, hence the double
// indirection. luaL_checkudata raises a Lua error when argument 1 isn't a userdata with this
// metatable, so no null comes back.
Counter* CheckHand(lua_State* L) {
    return *static_cast<Counter**>(luaL_checkudata(L, 1, kHandMeta));
}

int HandAdd(lua_State* L) {
    Counter* c = CheckHand(L);
    double a = luaL_checknumber(L, 2), b = luaL_checknumber(L, 3);
    // hand:Add(i, 1) arrives as three values, the object first, so a fourth is one too many.
    // Missing ones were already refused by luaL_checknumber. luaL_argerror doesn't return; the
    // return only tells the compiler so.
    if (lua_gettop(L) > 3) return luaL_argerror(L, 4, "no value expected");
    lua_pushnumber(L, c->Add(a, b));
    return 1;
}

int HandScale(lua_State* L) {
    Counter* c = CheckHand(L);
    double k = luaL_checknumber(L, 2);
    if (lua_gettop(L) > 2) return luaL_argerror(L, 3, "no value expected");
    lua_pushnumber(L, c->Scale(k));
    return 1;
}

// No object is passed to a static, so the numbers start at index 1 and the limit is two values.
int HandMix(lua_State* L) {
    double a = luaL_checknumber(L, 1), b = luaL_checknumber(L, 2);
    if (lua_gettop(L) > 2) return luaL_argerror(L, 3, "no value expected");
    lua_pushnumber(L, Counter::Mix(a, b));
    return 1;
}

// The error handler for lua_pcall, run while the failed call's frames are still on the stack.
// Level 1 leaves this function itself out of the trace.
int HandTraceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

// __index(obj, key): methods from the upvalue table, else the one property.
int HandIndex(lua_State* L) {
    // lua_rawget replaces the key on the top with the value it finds, so it gets a copy and the
    // key stays at index 2 for the property test below.
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    const char* k = lua_tostring(L, 2);
    if (k && std::strcmp(k, "value") == 0) {
        lua_pushnumber(L, CheckHand(L)->value);
        return 1;
    }
    return 0;
}

// Sets up one Lua state with two Counter objects, one reached through the binding and one through
// the functions above, so both sides run in the same interpreter.
struct Fixture {
    binding::Registry reg;
    binding::LuaEnv env;
    Counter bound, hand;

    Fixture() {
        reg.Class<Counter>("Bench.Counter")
            .Method("Add", &Counter::Add)
            .Method("Scale", &Counter::Scale)
            .Field("value", &Counter::value)
            .Static("Mix", &Counter::Mix);
        env.Install(reg);
        // The aliasing constructor with an empty owner makes a shared_ptr that points at the
        // member but never deletes it. The fixture therefore has to outlive its use from Lua.
        env.Global().Set("bound", std::shared_ptr<Counter>(std::shared_ptr<Counter>(), &bound));
        lua_State* L = env.L();
        *static_cast<Counter**>(lua_newuserdatauv(L, sizeof(Counter*), 0)) = &hand;
        // The metatable now lies above the userdata, and the method table goes on top of it next.
        // Each lua_setfield at -2 fills the table just below the function it pops.
        luaL_newmetatable(L, kHandMeta);
        lua_newtable(L);
        lua_pushcfunction(L, HandAdd);
        lua_setfield(L, -2, "Add");
        lua_pushcfunction(L, HandScale);
        lua_setfield(L, -2, "Scale");
        // Takes the method table off the stack as the closure's upvalue 1, where HandIndex looks
        // methods up.
        lua_pushcclosure(L, HandIndex, 1);
        lua_setfield(L, -2, "__index");
        // Pops the metatable, leaving the userdata on top for lua_setglobal, so the stack ends as
        // it began.
        lua_setmetatable(L, -2);
        lua_setglobal(L, "hand");
        lua_newtable(L);
        lua_pushcfunction(L, HandMix);
        lua_setfield(L, -2, "Mix");
        lua_setglobal(L, "Hand");
    }
    // A Lua function running `body` kCalls times.
    binding::LuaRef Loop(const std::string& body) {
        // The chunk returns a function, and that function is the first result. Globals are copied
        // into locals before the loop, so global lookups aren't part of each call. Returning x
        // gives the caller a number to read.
        return env.DoString(
            "return function() local bound, hand, CSB, Hand = bound, hand, CS.Bench.Counter, Hand "
            "local x = 0 for i = 1, " +
            std::to_string(kCalls) + " do " + body + " end return x end")[0];
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// Crosses from C++ into Lua once per iteration, so that cost is spread over kCalls inner calls.
// The Lua loop and the assignment to x are in the figure too, equally for the bound and the
// hand-written side.
void Run(benchmark::State& state, const std::string& body) {
    auto fn = F().Loop(body);
    // The function is read as returning a double, so each body has to leave a number in x.
    auto call = fn.As<std::function<double()>>();
    for (auto _ : state) benchmark::DoNotOptimize(call());
    // Seconds per call, printed with a unit prefix: 100 iterations in 0.01 s are 100,000 calls,
    // giving 1e-7, shown as 100n.
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Method_Bound(benchmark::State& s) {
    Run(s, "x = bound:Add(i, 1)");
}
void BM_Method_Hand(benchmark::State& s) {
    Run(s, "x = hand:Add(i, 1)");
}
void BM_Method1_Bound(benchmark::State& s) {
    Run(s, "x = bound:Scale(i)");
}
void BM_Method1_Hand(benchmark::State& s) {
    Run(s, "x = hand:Scale(i)");
}
// CSB is already a local, so each call pays for finding Mix in it but not for the path through CS.
void BM_Static_Bound(benchmark::State& s) {
    Run(s, "x = CSB.Mix(i, 1)");
}
void BM_Static_Hand(benchmark::State& s) {
    Run(s, "x = Hand.Mix(i, 1)");
}
void BM_Property_Bound(benchmark::State& s) {
    Run(s, "x = bound.value");
}
// The slow path of HandIndex: the lookup in the method table misses first, then the name is
// compared and the object checked.
void BM_Property_Hand(benchmark::State& s) {
    Run(s, "x = hand.value");
}

// A Lua function called from C++ with one number, giving a number.
void BM_Callback_Bound(benchmark::State& state) {
    // Converted once, before timing, so the loop measures calls through the std::function alone.
    // Each result is the next argument, which chains the calls together.
    auto cb = F().env.DoString("return function(v) return v + 1 end")[0].As<std::function<double(double)>>();
    double x = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) x = cb(x);
        benchmark::DoNotOptimize(x);
    }
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Callback_Hand(benchmark::State& state) {
    lua_State* L = F().env.L();
    luaL_loadstring(L, "return function(v) return v + 1 end");
    // Running the chunk leaves the inner function on the stack; luaL_ref then pops it and keeps it
    // in the registry, so the garbage collector can't take it during the loop.
    lua_call(L, 0, 1);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    double x = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            // The handler goes to base + 1, below the function and its argument. lua_pcall removes
            // those two but leaves the handler under the result, so lua_settop(base) clears both
            // and the stack doesn't grow from call to call.
            int base = lua_gettop(L);
            lua_pushcfunction(L, HandTraceback);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushnumber(L, x);
            if (lua_pcall(L, 1, 1, base + 1) != LUA_OK) {
                // The message is read before lua_settop, as the string belongs to the stack slot
                // that call removes.
                state.SkipWithError(lua_tostring(L, -1));
                lua_settop(L, base);
                break;
            }
            int isnum = 0;
            // lua_tonumberx gives 0 for a value that isn't a number, so isnum is needed to tell
            // that from a real 0.
            x = lua_tonumberx(L, -1, &isnum);
            lua_settop(L, base);
            if (!isnum) {
                state.SkipWithError("bad result of Lua callback");
                break;
            }
        }
        benchmark::DoNotOptimize(x);
    }
    // Gives the registry slot back, as the Lua state lives on in the shared fixture.
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Each bound benchmark is registered next to its hand-written partner, so the two figures to
// compare are printed one after the other.
BENCHMARK(BM_Method_Bound);
BENCHMARK(BM_Method_Hand);
BENCHMARK(BM_Method1_Bound);
BENCHMARK(BM_Method1_Hand);
BENCHMARK(BM_Static_Bound);
BENCHMARK(BM_Static_Hand);
BENCHMARK(BM_Property_Bound);
BENCHMARK(BM_Property_Hand);
BENCHMARK(BM_Callback_Bound);
BENCHMARK(BM_Callback_Hand);

BENCHMARK_MAIN();
