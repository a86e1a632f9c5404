/*
 * Does the non-template work of the Lua binding: overload dispatch, protected calls with
 * tracebacks, reading values of unknown type, and error texts. A value that does not fit leaves as
 * ArgumentError, a failed Lua call as LuaError. For host callables, PushHostFunction boxes a
 * MemberFn in a userdata, calling the closure runs Dispatch, and Dispatch picks the overload whose
 * invoke reads the arguments and pushes the results.
 */
#include "binding/convert.h"

#include <cxxabi.h>

#include <cstdlib>

#include "binding/inspect.h"
#include "binding/invoke.h"
#include "binding/protect.h"
#include "binding/registry.h"

namespace binding {

const std::string& Type::name() const {
    static const std::string kNone;
    return info ? info->fullName : kNone;
}

void ThrowExpected(lua_State* L, int idx, const std::string& expected) {
    throw ArgumentError(expected + " expected, got " + DescribeArg(L, idx));
}

std::string detail::TypeNameOf(const Registry* r, std::type_index t, const char* cppName) {
    if (r) {
        // Registered names come first, class before enum. With no registry or an unknown type the
        // demangled C++ name stands in, or the raw one when demangling fails.
        if (const ClassInfo* ci = r->Find(t)) return ci->fullName;
        if (const EnumInfo* e = r->FindEnum(t)) return e->fullName;
    }
    int status = 0;
    char* d = abi::__cxa_demangle(cppName, nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : cppName;
    std::free(d);
    return s;
}

std::string EnumInfo::NameList() const {
    std::string s;
    for (const auto& [n, v] : values) s += (s.empty() ? "" : ", ") + n;
    return s;
}

const std::string* EnumInfo::NameOf(int64_t v) const {
    for (const auto& [n, val] : values)
        if (val == v) return &n;
    return nullptr;
}

int TracebackHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        // The error object is neither a string nor a number here. Its __tostring is tried, and a
        // result that is not a string is passed over for a fixed text.
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // The text is still at 1 when the error was a string or number; otherwise the branch above
    // left it on top.
    NotifyErrorObserver(L, L, lua_gettop(L) > 1 ? -1 : 1);
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void PushTraceback(lua_State* L) {
    lua_pushcfunction(L, TracebackHandler);
}

void ProtectedCallWith(lua_State* L, int nargs, int nresults, int handler) {
    if (lua_pcall(L, nargs, nresults, handler) != LUA_OK) ThrowCallError(L, handler);
}

void ThrowCallError(lua_State* L, int handler) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string full = s ? std::string(s, n) : std::string("(error object is not a string)");
    // The text had to be copied before this cut, since Lua may collect the string once it is off
    // the stack.
    lua_settop(L, handler - 1);
    std::string message = full, trace;
    size_t at = full.find("\nstack traceback:");
    if (at != std::string::npos) {
        message = full.substr(0, at);
        // For "boom" followed by a newline and the traceback, at is 4: the message is "boom" and
        // the trace starts at 5, past the newline.
        trace = full.substr(at + 1);
    }
    throw LuaError(std::move(message), std::move(trace));
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    // With 5 values on the stack and nargs 2 the function is at 3. The handler goes in at 3 and
    // moves the function to 4; removing it after the call lets the results start at 3.
    int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, TracebackHandler);
    lua_insert(L, fn);  // handler below the function
    ProtectedCallWith(L, nargs, nresults, fn);
    lua_remove(L, fn);
}

Value Convert<Value>::Get(lua_State* L, int idx) {
    Value v;
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            v.text = "nil";
            break;
        case LUA_TBOOLEAN:
            v.v = lua_toboolean(L, idx) != 0;
            v.text = lua_toboolean(L, idx) ? "true" : "false";
            break;
        case LUA_TNUMBER:
        case LUA_TSTRING: {
            // lua_isinteger is false for strings, so 3 is kept as int64_t, 3.0 as double, and a
            // text stays a string even when it reads as a number.
            if (lua_isinteger(L, idx))
                v.v = static_cast<int64_t>(lua_tointeger(L, idx));
            else if (lua_type(L, idx) == LUA_TNUMBER)
                v.v = static_cast<double>(lua_tonumber(L, idx));
            lua_pushvalue(L, idx);  // convert a copy: the argument stays as it is
            size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            v.text.assign(s, n);
            lua_pop(L, 1);
            if (lua_type(L, idx) == LUA_TSTRING) v.v = v.text;
            break;
        }
        default: {
            v.v = LuaRef::FromStack(L, idx);
            if (Holder* h = ToHolder(L, idx))
                v.text = h->cls->fullName;
            else
                v.text = std::string(luaL_typename(L, idx)) + ": " +
                         std::to_string(reinterpret_cast<uintptr_t>(lua_topointer(L, idx)));
        }
    }
    return v;
}

void Convert<Value>::Push(lua_State* L, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                lua_pushnil(L);
            else
                Convert<X>::Push(L, x);
        },
        v.v);
}

SelfStore ReadSelf(lua_State* L, int idx, const std::type_info& t) {
    Holder* h = ToHolder(L, idx);
    void* p = h ? CastHolder(h, t) : nullptr;
    // A value of another type throws, but a dead object does not: it comes back as an empty store,
    // so callers have to test p.
    if (!p) ThrowExpected(L, idx, ClassName(L, t, t.name()));
    if (!HolderAlive(h)) return {};
    return {p, h};
}

std::string ArgErrorText(const CallSite& cs, int argno, const char* what) {
    const std::string& name = cs.member ? cs.member->displayName : std::string("?");
    if (argno < 0) return "calling '" + name + "' on bad self (" + what + ")";
    return "bad argument #" + std::to_string(argno) + " to '" + name + "' (" + what + ")";
}

static std::string Signature(const Overload& o, const Registry* r) {
    std::string s = "(";
    for (size_t i = 0; i < o.params.size(); ++i) s += (i ? ", " : "") + o.params[i](r);
    return s + ")";
}

int MemberFn::Dispatch(lua_State* L, const CallSite& cs) const {
    if (overloads.size() == 1) {
        // With a single signature match is not asked, so a misfit surfaces from the reader itself.
        // Only a surplus is caught here: three arguments for maxArgs 2 are reported as bad
        // argument #3.
        const Overload& o = overloads[0];
        if (o.maxArgs >= 0 && cs.nargs > o.maxArgs && !takesExtra)
            throw ArgumentError(ArgErrorText(cs, o.maxArgs + 1, "no value expected"));
        return o.invoke(L, o, cs);
    }
    // The strict pass goes over the whole set before any coercion is allowed, so an exact fit
    // registered last beats a coerced fit registered first. Within a pass the earlier overload
    // wins.
    for (bool strict : {true, false}) {
        for (const Overload& o : overloads) {
            if (cs.nargs < o.minArgs || (o.maxArgs >= 0 && cs.nargs > o.maxArgs)) continue;
            if (o.match(L, cs, strict)) return o.invoke(L, o, cs);
        }
    }
    std::string got = "(";
    for (int i = 0; i < cs.nargs; ++i) got += (i ? ", " : "") + DescribeArg(L, cs.firstArg + i);
    got += ")";
    EnvState* st = StateOf(L);
    const Registry* r = st && !st->registries.empty() ? st->registries.front() : nullptr;
    std::string expected;
    for (size_t i = 0; i < overloads.size(); ++i)
        expected += (i ? (i + 1 == overloads.size() ? " or " : ", ") : "") + Signature(overloads[i], r);
    throw ArgumentError("no overload of '" + displayName + "' takes " + got + "; expected " + expected);
}

// Host callables pushed as Lua functions: a C closure whose upvalue owns the MemberFn.
static int HostFunctionGc(lua_State* L) {
    auto* p = static_cast<MemberFn**>(lua_touserdata(L, 1));
    delete *p;
    *p = nullptr;
    return 0;
}

static int HostFunctionCall(lua_State* L) {
    auto* p = static_cast<MemberFn**>(lua_touserdata(L, lua_upvalueindex(1)));
    const MemberFn* m = *p;
    // A plain function has no self, so the arguments start at 1 and the whole stack counts.
    // Dispatch throws C++ exceptions, hence the Protected around it.
    return Protected(L, [&] { return m->Dispatch(L, CallSite{m, 0, 1, lua_gettop(L)}); });
}

void PushHostFunction(lua_State* L, std::unique_ptr<MemberFn> fn) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the userdata holds the pointer, not the object.
    auto* p = static_cast<MemberFn**>(lua_newuserdatauv(L, sizeof(MemberFn*), 0));
    *p = fn.release();
    // True only the first time in a Lua state, when the metatable still has to be filled; it is on
    // the stack either way.
    if (luaL_newmetatable(L, "binding.HostFunction")) {
        lua_pushcfunction(L, HostFunctionGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, HostFunctionCall, 1);
}

}  // namespace binding
