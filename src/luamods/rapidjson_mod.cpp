// require "rapidjson": JSON text <-> Lua values.
//
//   rapidjson.encode(value [, {pretty = true}]) -> text       (errors on values JSON cannot hold)
//   rapidjson.decode(text)                       -> value | nil, message
//   rapidjson.null                               the JSON null (a light userdata)
//   rapidjson.object([t]), rapidjson.array([t])  mark t (or a new table) as a JSON object / array
//
// A table is an array when its keys are exactly 1..n, an object otherwise; an unmarked empty table is an
// object. Decoded objects and arrays carry the marks, so they encode back to the same kind. Nesting is
// bounded (kMaxDepth) both ways; encoding a table that contains itself fails on that bound.
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <string>
#include <vector>

#include "binding/lua_error.h"
#include "binding/protect.h"
#include "luamods/luamods.h"

namespace luamods {
namespace {

using binding::ArgumentError;

// The top value has depth 0 and only a depth above 128 is refused, so 129 containers may nest as
// long as the innermost one is empty. A value inside that innermost one would have depth 129 and
// fail.
constexpr int kMaxDepth = 128;
// Only the addresses of these three matter, as a light userdata value and as registry keys; the
// zeros are not read. They must stay three separate objects, because sharing one address would mix
// up the marks.
const char kNull = 0;
const char kObjectMt = 0;
const char kArrayMt = 0;

enum class Kind { Object, Array, Auto };

// [-0, +0] Which mark the table at idx carries.
Kind MarkOf(lua_State* L, int idx) {
    // Nothing is pushed when there is no metatable, so this return leaves the stack balanced.
    if (!lua_getmetatable(L, idx)) return Kind::Auto;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjectMt);
    bool obj = lua_rawequal(L, -1, -2);
    lua_pop(L, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kArrayMt);
    bool arr = lua_rawequal(L, -1, -2);
    // Removes the array metatable and the value's own metatable together.
    lua_pop(L, 2);
    // A metatable that is neither of the two counts as no mark, so the keys decide.
    return obj ? Kind::Object : arr ? Kind::Array : Kind::Auto;
}

// Length n when the table's keys are exactly 1..n, else -1.
lua_Integer SequenceLength(lua_State* L, int idx) {
    // Keys in a table are distinct, so count integers of at least 1 whose largest is also count
    // must be exactly 1..count. Keys 1, 2, 4 give count 3 and max 4, hence -1; an empty table
    // gives 0. The index must be absolute, because the pushed key would shift a relative one.
    lua_Integer count = 0, max = 0;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        lua_pop(L, 1);
        // String keys such as "1" and fractional keys fail here. The early returns pop the key
        // that lua_next would otherwise have consumed.
        if (!lua_isinteger(L, -1)) {
            lua_pop(L, 1);
            return -1;
        }
        lua_Integer k = lua_tointeger(L, -1);
        if (k < 1) {
            lua_pop(L, 1);
            return -1;
        }
        if (k > max) max = k;
        ++count;
    }
    return count == max ? max : -1;
}

// Writes the value at idx and recurses for table contents, leaving the stack as it was on a normal
// return. Failures are thrown from any depth, so the writer may then hold half a document, which
// EncodeFn discards.
template <class W>
void Encode(lua_State* L, int idx, W& w, int depth) {
    if (depth > kMaxDepth)
        throw ArgumentError("nesting deeper than " + std::to_string(kMaxDepth) + " (or a cycle)");
    // Recursive calls pass -1, which would point at something else after the first push below.
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            w.Null();
            return;
        case LUA_TBOOLEAN:
            w.Bool(lua_toboolean(L, idx) != 0);
            return;
        case LUA_TNUMBER:
            // The Lua number subtype survives: integer 3 is written as 3 and float 3.0 as 3.0.
            if (lua_isinteger(L, idx)) {
                w.Int64(lua_tointeger(L, idx));
            } else {
                double d = lua_tonumber(L, idx);
                if (!std::isfinite(d)) throw ArgumentError("cannot encode a non-finite number");
                w.Double(d);
            }
            return;
        case LUA_TSTRING: {
            size_t n = 0;
            // The explicit length keeps strings with embedded zero bytes whole.
            const char* s = lua_tolstring(L, idx, &n);
            w.String(s, static_cast<rapidjson::SizeType>(n));
            return;
        }
        case LUA_TLIGHTUSERDATA:
            // Only the address published as rapidjson.null is JSON null; other light userdata
            // falls through to the error at the end.
            if (lua_touserdata(L, idx) == &kNull) {
                w.Null();
                return;
            }
            break;
        case LUA_TTABLE: {
            // Each level needs room for a key, its value and a copy of the key. The recursion
            // would otherwise outgrow the stack slots Lua guarantees to a C function.
            if (!lua_checkstack(L, 4)) throw ArgumentError("out of stack space");
            Kind kind = MarkOf(L, idx);
            lua_Integer n = SequenceLength(L, idx);
            // For unmarked tables, n of 0 or -1 means an object. A marked empty array still gives
            // [], and {10, 20} marked as an object gets the keys "1" and "2".
            bool array = kind == Kind::Array || (kind == Kind::Auto && n > 0);
            if (array) {
                // Only a marked table can get here with -1, since an unmarked one needs n > 0 to
                // count as an array.
                if (n < 0) throw ArgumentError("table marked as array has non-sequence keys");
                w.StartArray();
                for (lua_Integer i = 1; i <= n; ++i) {
                    lua_rawgeti(L, idx, i);
                    Encode(L, -1, w, depth + 1);
                    lua_pop(L, 1);
                }
                w.EndArray();
                return;
            }
            w.StartObject();
            lua_pushnil(L);
            // Each pass must end with just the key on top, which lua_next uses to find the next
            // entry. The order of members is therefore the table's traversal order.
            while (lua_next(L, idx)) {
                int kt = lua_type(L, -2);
                if (kt == LUA_TSTRING) {
                    size_t kn = 0;
                    const char* k = lua_tolstring(L, -2, &kn);
                    w.Key(k, static_cast<rapidjson::SizeType>(kn));
                } else if (kt == LUA_TNUMBER) {
                    lua_pushvalue(L, -2);  // convert a copy: lua_next needs the key unchanged
                    size_t kn = 0;
                    const char* k = lua_tolstring(L, -1, &kn);
                    w.Key(k, static_cast<rapidjson::SizeType>(kn));
                    lua_pop(L, 1);
                } else {
                    throw ArgumentError(std::string("cannot encode a table key of type ") +
                                        luaL_typename(L, -2));
                }
                Encode(L, -1, w, depth + 1);
                lua_pop(L, 1);
            }
            w.EndObject();
            return;
        }
        default:
            break;
    }
    throw ArgumentError(std::string("cannot encode a value of type ") + luaL_typename(L, idx));
}

int EncodeFn(lua_State* L) {
    return binding::Protected(L, [&] {
        bool pretty = false;
        if (lua_istable(L, 2)) {
            // The raw lookup skips metamethods, and a missing field reads as false. By Lua's rules
            // 0 and "" count as true.
            lua_pushliteral(L, "pretty");
            lua_rawget(L, 2);
            pretty = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        // Drops the options and turns a missing argument into nil, so encode() gives the text
        // null.
        lua_settop(L, 1);
        rapidjson::StringBuffer sb;
        // The two writers are different types, so each branch uses its own instantiation of
        // Encode.
        if (pretty) {
            rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
            w.SetIndent(' ', 2);
            Encode(L, 1, w, 0);
        } else {
            rapidjson::Writer<rapidjson::StringBuffer> w(sb);
            Encode(L, 1, w, 0);
        }
        lua_settop(L, 1);
        lua_pushlstring(L, sb.GetString(), sb.GetSize());
        return 1;
    });
}

// Expects the table on top of the stack and leaves it there, replacing whatever metatable it had.
// All tables of one kind share one metatable, which is what MarkOf compares by identity.
void PushMarked(lua_State* L, const void* mt) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, mt);
    lua_setmetatable(L, -2);
}

// Pushes exactly one Lua value for v, or throws with partly built tables still on the stack;
// DecodeFn clears those.
void Decode(lua_State* L, const rapidjson::Value& v, int depth) {
    if (depth > kMaxDepth) throw ArgumentError("nesting deeper than " + std::to_string(kMaxDepth));
    if (!lua_checkstack(L, 3)) throw ArgumentError("out of stack space");
    switch (v.GetType()) {
        case rapidjson::kNullType:
            // Storing nil would remove the entry. With this marker [1,null,3] keeps its three
            // elements and an object keeps the key.
            lua_pushlightuserdata(L, const_cast<char*>(&kNull));
            break;
        case rapidjson::kFalseType:
            lua_pushboolean(L, 0);
            break;
        case rapidjson::kTrueType:
            lua_pushboolean(L, 1);
            break;
        case rapidjson::kStringType:
            lua_pushlstring(L, v.GetString(), v.GetStringLength());
            break;
        case rapidjson::kNumberType:
            // Fractions, and integers outside the signed 64-bit range such as 9223372036854775808,
            // become Lua floats.
            if (v.IsInt64()) {
                lua_pushinteger(L, v.GetInt64());
            } else {
                // The parser's fast path lets some huge numbers ("5021e305") through as infinity while it
                // refuses others ("1e400"); encode refuses infinity: no decoded value may hold one.
                const double d = v.GetDouble();
                if (!std::isfinite(d))
                    throw ArgumentError(rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig));
                lua_pushnumber(L, d);
            }
            break;
        case rapidjson::kArrayType: {
            lua_createtable(L, static_cast<int>(v.Size()), 0);
            lua_Integer i = 1;
            for (const auto& e : v.GetArray()) {
                Decode(L, e, depth + 1);
                // Pops the element just decoded, so the table is on top again for the next one.
                lua_rawseti(L, -2, i++);
            }
            PushMarked(L, &kArrayMt);
            break;
        }
        case rapidjson::kObjectType: {
            lua_createtable(L, 0, static_cast<int>(v.MemberCount()));
            for (const auto& m : v.GetObject()) {
                // The key goes below the value, as lua_rawset expects with the table at -3. When a
                // name occurs twice, the later member overwrites the earlier one.
                lua_pushlstring(L, m.name.GetString(), m.name.GetStringLength());
                Decode(L, m.value, depth + 1);
                lua_rawset(L, -3);
            }
            PushMarked(L, &kObjectMt);
            break;
        }
    }
}

int DecodeFn(lua_State* L) {
    return binding::Protected(L, [&] {
        // Numbers pass this test too, and lua_tolstring turns them into text. This error is thrown
        // outside the try below, so it does not become the nil and message pair used for bad JSON.
        if (!lua_isstring(L, 1)) throw ArgumentError("bad argument #1 to 'decode' (string expected)");
        size_t n = 0;
        const char* s = lua_tolstring(L, 1, &n);
        rapidjson::Document doc;
        // Iterative parsing: deep nesting cannot exhaust the C stack.
        doc.Parse<rapidjson::kParseIterativeFlag>(s, n);
        if (doc.HasParseError()) {
            lua_pushnil(L);
            lua_pushfstring(L, "%s (at byte %d)", rapidjson::GetParseError_En(doc.GetParseError()),
                            static_cast<int>(doc.GetErrorOffset()));
            return 2;
        }
        // Remembers the height before decoding, so a failure deep in the recursion can drop all
        // half-built tables at once.
        int top = lua_gettop(L);
        try {
            Decode(L, doc, 0);
        } catch (const ArgumentError& e) {
            lua_settop(L, top);
            lua_pushnil(L);
            lua_pushstring(L, e.what());
            return 2;
        }
        return 1;
    });
}

// Marks a given table in place and returns that same table. Cutting the stack to one slot makes a
// missing argument nil, so object() and object(nil) both create a new table.
int Mark(lua_State* L, const void* mt) {
    lua_settop(L, 1);
    if (lua_isnil(L, 1)) {
        lua_newtable(L);
        lua_replace(L, 1);
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    PushMarked(L, mt);
    return 1;
}
int ObjectFn(lua_State* L) {
    return Mark(L, &kObjectMt);
}
int ArrayFn(lua_State* L) {
    return Mark(L, &kArrayMt);
}

}  // namespace

int OpenRapidJson(lua_State* L) {
    for (const void* key : {static_cast<const void*>(&kObjectMt), static_cast<const void*>(&kArrayMt)}) {
        // Metatables from an earlier opening in the same registry are kept. Replacing them would
        // make MarkOf miss tables marked before, because it compares identity.
        if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, key == &kObjectMt ? "object" : "array");
            lua_setfield(L, -2, "__jsontype");
            lua_rawsetp(L, LUA_REGISTRYINDEX, key);
        } else {
            lua_pop(L, 1);
        }
    }
    const luaL_Reg fns[] = {{"encode", EncodeFn},
                            {"decode", DecodeFn},
                            {"object", ObjectFn},
                            {"array", ArrayFn},
                            {nullptr, nullptr}};
    luaL_newlib(L, fns);
    // The same address that Encode tests for and Decode pushes, so null survives a round trip.
    lua_pushlightuserdata(L, const_cast<char*>(&kNull));
    lua_setfield(L, -2, "null");
    return 1;
}

}  // namespace luamods
