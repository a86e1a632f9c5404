// The debugger's view of a stopped state: threads, stack frames, scopes, variables, evaluation.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <lua.hpp>

#include "binding/inspect.h"
#include "devtools/debugger.h"

namespace devtools {

namespace {

// A frame id is thread * 10000 + level: thread 3, level 2 is 30002, and division and remainder
// take it apart again. Evaluate also gets ids built in debugger.cpp, so the constant there must
// stay equal.
constexpr int kLevels = 10000;
// Only the address is used, as a registry key that no other code can collide with by chance.
const char kThreadsKey = 0;  // registry: weak-valued table thread id -> coroutine

std::string Quoted(std::string_view s) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    return b.GetString();
}

// [-0, +1] The weak table of threads, made on first use.
void PushThreadTable(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kThreadsKey) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    // Weak values let finished coroutines be collected; a strong table would keep alive each
    // thread that ever got an id.
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kThreadsKey);
}

bool IsMain(lua_State* L) {
    // lua_pushthread pushes L on its own stack in either case and returns 1 for the main thread,
    // so both branches pop.
    return lua_pushthread(L) == 1 ? (lua_pop(L, 1), true) : (lua_pop(L, 1), false);
}

// A value as one line for the editor.
std::string Shown(lua_State* L, int idx) {
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) ? "true" : "false";
        case LUA_TNUMBER: {
            // lua_tostring turns a number into a string in place. On the original that would
            // change a key in the middle of a lua_next walk, so a copy is converted.
            lua_pushvalue(L, idx);
            std::string s = lua_tostring(L, -1);
            lua_pop(L, 1);
            return s;
        }
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            std::string text(s, std::min<size_t>(n, 500));
            std::string out = "\"";
            for (char c : text)
                out += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
            return out + (n > 500 ? "...\"" : "\"");
        }
        case LUA_TTABLE: {
            // Raw length and lua_next run no metamethods, so showing a table calls no script code.
            // {10, 20, x = 1} gives "table (3 entries, length 2)".
            lua_Integer len = static_cast<lua_Integer>(lua_rawlen(L, idx));
            int fields = 0;
            lua_pushnil(L);
            while (lua_next(L, idx) && fields < 10000) {
                ++fields;
                lua_pop(L, 1);
            }
            return "table (" + std::to_string(fields) + (fields == 1 ? " entry" : " entries") +
                   (len > 0 ? ", length " + std::to_string(len) : "") + ")";
        }
        case LUA_TFUNCTION: {
            lua_Debug ar;
            lua_pushvalue(L, idx);
            lua_getinfo(L, ">S", &ar);
            return std::string("function ") +
                   (ar.what[0] == 'C' ? "(native)"
                                      : std::string(ar.short_src) + ":" + std::to_string(ar.linedefined));
        }
        default: {
            // Host objects say what they are through __tostring (which may fail: a dead object).
            lua_pushcfunction(L, [](lua_State* S) {
                luaL_tolstring(S, 1, nullptr);
                return 1;
            });
            lua_pushvalue(L, idx);
            // The call is protected, so a raising __tostring ends here and the type name is shown
            // instead. The single pop below covers the result or the error value.
            std::string s = lua_pcall(L, 1, 1, 0) == LUA_OK && lua_isstring(L, -1) ? lua_tostring(L, -1)
                                                                                   : luaL_typename(L, idx);
            lua_pop(L, 1);
            return s;
        }
    }
}

// Whether the value has something to expand: a table, or a host object with properties.
bool Expandable(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TTABLE) return true;
    if (lua_type(L, idx) == LUA_TUSERDATA) return !binding::PropertyNames(L, idx).empty();
    return false;
}

// Gives the names shown in the variables list: the string hp stays hp, the number 3 becomes [3].
// SetVariable tells the two apart by the brackets.
std::string KeyName(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
    return "[" + Shown(L, idx) + "]";
}

// Reads obj[key] (a host property may raise): [-0, +1], nil on failure.
void SafeGet(lua_State* L, int obj, const char* key) {
    obj = lua_absindex(L, obj);
    lua_pushcfunction(L, [](lua_State* S) {
        lua_gettable(S, 1);
        return 1;
    });
    lua_pushvalue(L, obj);
    lua_pushstring(L, key);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        // The error value is swapped for nil, so the caller finds exactly one value either way.
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

}  // namespace

int Debugger::ThreadId(lua_State* L) {
    if (!L || IsMain(L)) return 1;
    PushThreadTable(L);  // [+1] threads
    auto it = threadIds_.find(L);
    if (it != threadIds_.end()) {
        lua_rawgeti(L, -1, it->second);
        // The address of a collected coroutine can be reused by a new one. The weak table then no
        // longer holds that pointer under the old id, and the newcomer gets an id of its own.
        bool same = lua_tothread(L, -1) == L;
        lua_pop(L, 1);
        if (same) {
            lua_pop(L, 1);
            return it->second;
        }
    }
    int id = nextThreadId_++;
    threadIds_[L] = id;
    lua_pushthread(L);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);
    return id;
}

// Null when the coroutine is gone. The table's entry is weak, so this lookup does not keep the
// returned thread alive.
lua_State* Debugger::ThreadOf(int id) {
    lua_State* W = stoppedThread_ ? stoppedThread_ : L_;
    if (id == 1 || !W) return L_;
    PushThreadTable(W);
    lua_rawgeti(W, -1, id);
    lua_State* t = lua_tothread(W, -1);
    lua_pop(W, 2);
    return t;
}

std::string Debugger::Threads() {
    std::string out = "[{\"id\":1,\"name\":\"main\"}";
    std::vector<std::pair<int, lua_State*>> alive;
    for (auto it = threadIds_.begin(); it != threadIds_.end();) {
        // Collected coroutines are dropped from the map on the way, which keeps it from growing
        // with each one ever seen.
        if (ThreadOf(it->second) == it->first) {
            alive.emplace_back(it->second, it->first);
            ++it;
        } else {
            it = threadIds_.erase(it);
        }
    }
    std::sort(alive.begin(), alive.end());
    for (const auto& [id, t] : alive)
        out += ",{\"id\":" + std::to_string(id) + ",\"name\":\"frame task " + std::to_string(id) + "\"}";
    return out + "]";
}

bool Debugger::MatchesSource(const std::string& chunk, const std::string& path) const {
    // "@Game/Route.lua" matches ".../Game/Route.lua.bytes" and ".../Game/Route.lua"; a path that is
    // itself a chunk name (packed content) matches as it is.
    std::string name = !chunk.empty() && (chunk[0] == '@' || chunk[0] == '=') ? chunk.substr(1) : chunk;
    // An empty name would be the ending of any path and so match them all.
    if (name.empty()) return false;
    if (path == name || path == chunk) return true;
    std::string p = path;
    if (p.size() > 6 && p.compare(p.size() - 6, 6, ".bytes") == 0) p.resize(p.size() - 6);
    std::string n = std::filesystem::path(name).lexically_normal().generic_string();
    if (n.rfind("./", 0) == 0) n = n.substr(2);
    if (p.size() < n.size() || p.compare(p.size() - n.size(), n.size(), n) != 0) return false;
    // The match must begin at a folder boundary: Route.lua fits /work/Route.lua but not
    // /work/MyRoute.lua.
    return p.size() == n.size() || p[p.size() - n.size() - 1] == '/' || n[0] == '/';
}

std::string Debugger::SourceJson(const std::string& chunk) {
    std::string name = !chunk.empty() && (chunk[0] == '@' || chunk[0] == '=') ? chunk.substr(1) : chunk;
    std::error_code ec;
    // An empty result means not found. The error_code forms keep an unreadable path from throwing.
    auto found = [&](const std::filesystem::path& p) {
        return std::filesystem::is_regular_file(p, ec)
                   ? std::filesystem::absolute(p, ec).lexically_normal().string()
                   : std::string();
    };
    // A chunk name starting with @ is first tried as a path as it stands. Then come the roots in
    // order, each with .bytes before the plain name, and the first hit wins.
    std::string path = chunk[0] == '@' ? found(name) : "";
    for (const std::string& root : options_.sourceRoots) {
        if (!path.empty()) break;
        path = found(std::filesystem::path(root) / (name + ".bytes"));
        if (path.empty()) path = found(std::filesystem::path(root) / name);
    }
    std::string out = "{\"name\":" + Quoted(std::filesystem::path(name).filename().string());
    if (!path.empty())
        out += ",\"path\":" + Quoted(path);
    else
        out += ",\"origin\":" + Quoted(name);
    return out + "}";
}

std::string Debugger::StackTrace(int threadId, int start, int levels) {
    lua_State* T = ThreadOf(threadId);
    std::string out = "[";
    int total = 0;
    lua_Debug ar;
    for (int level = 0; T && lua_getstack(T, level, &ar); ++level) {
        // Counted before the window test, so totalFrames covers the whole stack. start 1 and
        // levels 2 give levels 1 and 2; levels 0 gives all from start on.
        ++total;
        if (level < start || (levels > 0 && level >= start + levels)) continue;
        lua_getinfo(T, "Sln", &ar);
        std::string name = ar.name             ? ar.name
                           : ar.what[0] == 'm' ? "main chunk"
                           : ar.what[0] == 'C' ? "(native)"
                                               : "?";
        out += std::string(out.size() > 1 ? "," : "") +
               "{\"id\":" + std::to_string(threadId * kLevels + level) + ",\"name\":" + Quoted(name) +
               ",\"line\":" + std::to_string(std::max(ar.currentline, 0)) + ",\"column\":1";
        if (ar.what[0] != 'C') out += ",\"source\":" + SourceJson(ar.source);
        out += "}";
    }
    return "{\"stackFrames\":" + out + "],\"totalFrames\":" + std::to_string(total) + "}";
}

std::string Debugger::Scopes(int frameId) {
    int thread = frameId / kLevels, level = frameId % kLevels;
    auto add = [&](Ref::Kind k) {
        // Only the place is noted; Variables reads it when the editor opens the scope. The size
        // after the push is the reference, so they begin at 1 and 0 stays free for a value with
        // nothing to expand.
        refs_.push_back({k, thread, level, 0});
        return std::to_string(refs_.size());
    };
    std::string locals = add(Ref::kLocals), upvalues = add(Ref::kUpvalues), globals = add(Ref::kGlobals);
    return "{\"scopes\":[{\"name\":\"Locals\",\"presentationHint\":\"locals\",\"variablesReference\":" +
           locals + ",\"expensive\":false},{\"name\":\"Upvalues\",\"variablesReference\":" + upvalues +
           ",\"expensive\":false},{\"name\":\"Globals\",\"variablesReference\":" + globals +
           ",\"expensive\":true}]}";
}

// [-1, +0] The value on top of W as a variable's value; a table or host object gets a reference.
std::string Debugger::Value(lua_State* W, int idx, int& ref) {
    idx = lua_absindex(W, idx);
    ref = 0;
    if (refTable_ != LUA_NOREF && Expandable(W, idx)) {
        lua_rawgeti(W, LUA_REGISTRYINDEX, refTable_);
        lua_pushvalue(W, idx);
        // Nil is not expandable, so the table has no holes and its length + 1 is the next free
        // slot. The entry keeps the value alive until Stop releases the table.
        int slot = static_cast<int>(lua_rawlen(W, -2)) + 1;
        lua_rawseti(W, -2, slot);
        lua_pop(W, 1);
        refs_.push_back({Ref::kValue, 0, 0, slot});
        ref = static_cast<int>(refs_.size());
    }
    return Shown(W, idx);
}

std::string Debugger::Variables(int refId) {
    if (refId <= 0 || refId > static_cast<int>(refs_.size())) return "{\"variables\":[]}";
    // A copy, because Value appends to refs_ and may move its storage while the rows are built.
    Ref r = refs_[static_cast<size_t>(refId - 1)];
    lua_State* W = evalThread_;
    std::vector<std::pair<std::string, std::pair<std::string, int>>> rows;  // name -> (value, ref)
    auto row = [&](const std::string& name) {                               // [-1, +0]
        int child = 0;
        std::string v = Value(W, -1, child);
        lua_pop(W, 1);
        rows.push_back({name, {std::move(v), child}});
    };
    lua_Debug ar;
    lua_State* T = ThreadOf(r.thread);
    if (r.kind == Ref::kLocals && T && lua_getstack(T, r.level, &ar)) {
        for (int i = 1;; ++i) {
            const char* name = lua_getlocal(T, &ar, i);
            if (!name) break;
            // The value is moved off T at once, so the inspected stack is as deep as before for
            // the next lua_getlocal.
            lua_xmove(T, W, 1);
            // Names in parentheses are Lua's own temporaries and loop state, not variables of the
            // script.
            if (name[0] == '(') {
                lua_pop(W, 1);
                continue;
            }
            row(name);
        }
    } else if (r.kind == Ref::kUpvalues && T && lua_getstack(T, r.level, &ar)) {
        lua_getinfo(T, "f", &ar);
        lua_xmove(T, W, 1);
        int fn = lua_gettop(W);
        for (int i = 1;; ++i) {
            const char* name = lua_getupvalue(W, fn, i);
            if (!name) break;
            row(*name ? name : "?");
        }
        lua_pop(W, 1);
    } else if (r.kind == Ref::kGlobals || r.kind == Ref::kValue) {
        if (r.kind == Ref::kGlobals) {
            lua_rawgeti(W, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        } else {
            lua_rawgeti(W, LUA_REGISTRYINDEX, refTable_);
            lua_rawgeti(W, -1, r.slot);
            lua_remove(W, -2);
        }
        int obj = lua_gettop(W);
        if (lua_type(W, obj) == LUA_TTABLE) {
            lua_pushnil(W);
            while (lua_next(W, obj) && rows.size() < 5000) {
                // The key's text is taken while the value is still on top; row then pops that
                // value and leaves the key for lua_next.
                std::string key = KeyName(W, -2);
                row(key);
            }
        } else {
            for (const std::string& name : binding::PropertyNames(W, obj)) {
                SafeGet(W, obj, name.c_str());
                row(name);
            }
        }
        lua_pop(W, 1);
    }
    // Locals keep their order of declaration. The rest sort as text, so [10] comes before [2].
    if (r.kind != Ref::kLocals)
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "[";
    for (const auto& [name, v] : rows)
        out += std::string(out.size() > 1 ? "," : "") + "{\"name\":" + Quoted(name) +
               ",\"value\":" + Quoted(v.first) + ",\"variablesReference\":" + std::to_string(v.second) + "}";
    return "{\"variables\":" + out + "]}";
}

namespace {

// Finds name among the locals of thread upvalue 1 at level upvalue 2, then the upvalues of that
// function: [-0, +0], 1 and the index (local) or 2 and the index (upvalue); 0 when neither has it.
int FindName(lua_State* T, int level, const char* name, int& index, lua_State* W) {
    lua_Debug ar;
    if (!T || !lua_getstack(T, level, &ar)) return 0;
    int found = 0;
    for (int i = 1;; ++i) {
        const char* n = lua_getlocal(T, &ar, i);
        if (!n) break;
        // Popped at once: n points into the function's debug data and not at the popped value, so
        // it can still be compared.
        lua_pop(T, 1);
        if (std::strcmp(n, name) == 0) found = i;  // the last one visible shadows the others
    }
    if (found) {
        index = found;
        return 1;
    }
    lua_getinfo(T, "f", &ar);
    lua_xmove(T, W, 1);
    for (int i = 1;; ++i) {
        const char* n = lua_getupvalue(W, -1, i);
        if (!n) break;
        lua_pop(W, 1);
        if (std::strcmp(n, name) == 0) {
            lua_pop(W, 1);
            index = i;
            return 2;
        }
    }
    lua_pop(W, 1);
    return 0;
}

// Where a name of the frame's view lives: a local (kind 1) or an upvalue (kind 2) of the frame that
// upvalues 1 (thread) and 2 (level) name, or neither (0: a global).
struct FrameSlot {
    lua_State* T;
    int level, kind = 0, index = 0;
};

FrameSlot Resolve(lua_State* W) {
    FrameSlot s{lua_tothread(W, lua_upvalueindex(1)),
                static_cast<int>(lua_tointeger(W, lua_upvalueindex(2)))};
    // A key that is neither a string nor a number gives null here and keeps kind 0, so it goes to
    // the globals.
    if (const char* name = lua_tostring(W, 2)) s.kind = FindName(s.T, s.level, name, s.index, W);
    return s;
}

// __index and __newindex of the frame's view: locals, then upvalues, then the globals.
int FrameIndex(lua_State* W) {
    FrameSlot s = Resolve(W);
    lua_Debug ar;
    if (s.kind == 1 && lua_getstack(s.T, s.level, &ar)) {
        lua_getlocal(s.T, &ar, s.index);
        lua_xmove(s.T, W, 1);
    } else if (s.kind == 2 && lua_getstack(s.T, s.level, &ar)) {
        lua_getinfo(s.T, "f", &ar);
        lua_xmove(s.T, W, 1);
        lua_getupvalue(W, -1, s.index);
    } else {
        lua_rawgeti(W, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushvalue(W, 2);
        lua_gettable(W, -2);
    }
    return 1;
}

int FrameNewIndex(lua_State* W) {
    FrameSlot s = Resolve(W);
    lua_Debug ar;
    if (s.kind == 1 && lua_getstack(s.T, s.level, &ar)) {
        lua_pushvalue(W, 3);
        lua_xmove(W, s.T, 1);
        lua_setlocal(s.T, &ar, s.index);
    } else if (s.kind == 2 && lua_getstack(s.T, s.level, &ar)) {
        lua_getinfo(s.T, "f", &ar);
        lua_xmove(s.T, W, 1);
        lua_pushvalue(W, 3);
        // This writes the variable itself, so other closures sharing the upvalue see the change.
        lua_setupvalue(W, -2, s.index);
        lua_pop(W, 1);
    } else {
        lua_rawgeti(W, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushvalue(W, 2);
        lua_pushvalue(W, 3);
        lua_settable(W, -3);
    }
    return 0;
}

}  // namespace

bool Debugger::Evaluate(int frameId, const std::string& expr, std::string& out, int& ref, bool statement) {
    ref = 0;
    lua_State* work = stoppedThread_ ? stoppedThread_ : L_;
    if (!work) {
        out = "no Lua environment";
        return false;
    }
    // A thread of its own, so the frames looked at do not move while the expression runs.
    lua_State* E = lua_newthread(work);  // [+1] on work
    // Anchored in the registry, since nothing else refers to E and a collection during the run
    // could free it.
    int anchor = luaL_ref(work, LUA_REGISTRYINDEX);
    // A negative id, or a thread that is gone, leaves T null, and the code then runs against the
    // globals.
    lua_State* T = frameId >= 0 ? ThreadOf(frameId / kLevels) : nullptr;
    int level = frameId >= 0 ? frameId % kLevels : 0;
    // The text is first tried as an expression, so x + 1 gives a value. x = 5 does not compile
    // after return and is loaded again as written. Mode "t" refuses precompiled chunks.
    std::string code = statement ? expr : "return " + expr;
    if (luaL_loadbufferx(E, code.data(), code.size(), "=(evaluate)", "t") != LUA_OK) {
        lua_pop(E, 1);
        if (statement || luaL_loadbufferx(E, expr.data(), expr.size(), "=(evaluate)", "t") != LUA_OK) {
            out = lua_tostring(E, -1);
            luaL_unref(work, LUA_REGISTRYINDEX, anchor);
            return false;
        }
    }
    // _ENV is the first upvalue of a loaded chunk, so setting number 1 swaps its globals for the
    // view. The view itself stays empty, because FrameNewIndex stores elsewhere, and so each free
    // name reaches the metamethods.
    if (T) {
        lua_newtable(E);  // the frame's view as _ENV
        lua_createtable(E, 0, 2);
        for (auto [field, fn] : {std::pair<const char*, lua_CFunction>{"__index", &FrameIndex},
                                 std::pair<const char*, lua_CFunction>{"__newindex", &FrameNewIndex}}) {
            lua_pushthread(T);
            lua_xmove(T, E, 1);
            lua_pushinteger(E, level);
            lua_pushcclosure(E, fn, 2);
            lua_setfield(E, -2, field);
        }
        lua_setmetatable(E, -2);
        lua_setupvalue(E, -2, 1);
    }
    bool was = inside_;
    // A new Lua thread inherits its creator's hook, so lines and errors of the expression could
    // reach OnLine and OnError; inside_ turns them away.
    inside_ = true;
    // The chunk is all E holds, so base is 0 and the results lie at 1 to n. For "1, {}" out
    // becomes "1, table (0 entries)", and ref belongs to the first result, here 0.
    int base = lua_gettop(E) - 1;
    bool ok = lua_pcall(E, 0, LUA_MULTRET, 0) == LUA_OK;
    inside_ = was;
    if (!ok) {
        out = lua_tostring(E, -1) ? lua_tostring(E, -1) : "(error object is not a string)";
    } else {
        out.clear();
        int n = lua_gettop(E) - base;
        for (int i = 1; i <= n; ++i) {
            int child = 0;
            out += (i > 1 ? ", " : "") + Value(E, base + i, child);
            if (i == 1) ref = child;
        }
        if (n == 0) out = statement ? "" : "nil";
    }
    lua_settop(E, 0);
    // References made above survive this, as their values are held by the table behind refTable_
    // and not by E.
    luaL_unref(work, LUA_REGISTRYINDEX, anchor);
    return ok;
}

bool Debugger::SetVariable(int refId, const std::string& name, const std::string& value, std::string& shown,
                           int& childRef, std::string& error) {
    if (refId <= 0 || refId > static_cast<int>(refs_.size())) {
        error = "no such variable";
        return false;
    }
    Ref r = refs_[static_cast<size_t>(refId - 1)];
    // Table fields and globals are set without a frame (-1), so a local of the same name cannot
    // catch the assignment; value is then read against the globals alone.
    int frame = r.kind == Ref::kValue || r.kind == Ref::kGlobals ? -1 : r.thread * kLevels + r.level;
    // The new value is an expression of the same frame ("x + 1", "{}", "'text'").
    std::string target;
    if (r.kind == Ref::kValue) {
        lua_State* W = evalThread_;
        lua_rawgeti(W, LUA_REGISTRYINDEX, refTable_);
        lua_rawgeti(W, -1, r.slot);
        // An expression can reach the value only by name, so it is lent as a global and set to nil
        // again below. This call pops the value, the next one the references table.
        lua_setglobal(W, "__mrv_debug_target");
        lua_pop(W, 1);
        // [3] is appended as it is; hp becomes ["hp"], which also works for keys that are no
        // identifiers.
        bool index = !name.empty() && name.front() == '[' && name.back() == ']';
        target = "__mrv_debug_target" + (index ? name : "[" + Quoted(name) + "]");
    } else {
        target = name;
    }
    std::string out;
    int ref = 0;
    bool ok = Evaluate(frame, target + " = " + value, out, ref, true);
    // The target is read back, so the editor shows what was really stored: with x at 4, the value
    // "x + 1" runs "x = x + 1" and then shows 5. This also fills childRef when the new value can
    // be expanded.
    if (ok) ok = Evaluate(frame, target, shown, childRef);
    if (r.kind == Ref::kValue) Evaluate(-1, "__mrv_debug_target = nil", out, ref, true);
    if (!ok) error = shown.empty() ? out : shown;
    return ok;
}

}  // namespace devtools
