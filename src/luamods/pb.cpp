// require "pb": protobuf messages from and to Lua tables, on dynamic messages.
//
//   pb.load(descriptorSetBytes) -> true | false, message   (a serialized FileDescriptorSet)
//   pb.encode(typeName, table)  -> bytes
//   pb.decode(typeName, bytes)  -> table
//   pb.type(typeName)           -> true when the message type is known
//
// Tables use the field names. Integers of every width are Lua integers (uint64 keeps its bit pattern),
// enums are numbers (a value name is accepted when encoding), bytes and strings are Lua strings, nested
// messages are tables, repeated fields are sequences and map fields are tables. Decoding gives every
// singular scalar field (its default when absent), repeated fields as sequences (empty when absent) and
// present sub-messages. Unknown types, wrong value types and malformed bytes are Lua errors.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <memory>
#include <string>

#include "binding/lua_error.h"
#include "binding/protect.h"
#include "luamods/luamods.h"

namespace luamods {
namespace {

namespace gp = google::protobuf;
using binding::ArgumentError;

// The outermost message has depth 0 and depth 64 still passes, when encoding and when decoding.
// The limit bounds the recursion of FillMessage and PushMessage, also for a Lua table that
// contains itself.
constexpr int kMaxDepth = 64;
// Only the address matters: it serves as a registry key that cannot clash with another one. The
// value is not read.
const char kStateKey = 0;

// The message types known to one Lua state and the factory that makes messages of them. The
// factory must be declared after the pool: it is built from the pool's address and, as members are
// destroyed in reverse order, goes away before the pool whose descriptors it uses.
struct PbState {
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};
};

// The pointer is still good after the pop, because the registry keeps the userdata alive. The
// result is null until OpenPb has stored the state.
PbState* StateOf(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kStateKey);
    auto* s = static_cast<PbState**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s ? *s : nullptr;
}

// Runs as the userdata's __gc, normally when the Lua state closes, and frees the pool with the
// types loaded into it. A slot that is still null is fine, since deleting null does nothing.
int StateGc(lua_State* L) {
    auto* s = static_cast<PbState**>(lua_touserdata(L, 1));
    delete *s;
    *s = nullptr;
    return 0;
}

const gp::Descriptor* FindType(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) throw ArgumentError("message type name expected");
    std::string name = lua_tostring(L, idx);
    // A leading dot marks a fully qualified name in protobuf, but the pool expects it without:
    // ".game.Player" is looked up as "game.Player".
    if (!name.empty() && name[0] == '.') name.erase(0, 1);
    const gp::Descriptor* d = StateOf(L)->pool.FindMessageTypeByName(name);
    if (!d) throw ArgumentError("unknown message type '" + name + "'");
    return d;
}

struct Collector : gp::DescriptorPool::ErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        // Only the first error is kept, so Load has one message to return however many the pool
        // reports.
        if (text.empty()) text = file + ": " + element + ": " + message;
    }
};

int Load(lua_State* L) {
    return binding::Protected(L, [&] {
        if (lua_type(L, 1) != LUA_TSTRING) throw ArgumentError("bad argument #1 to 'load' (string expected)");
        size_t n = 0;
        const char* s = lua_tolstring(L, 1, &n);
        gp::FileDescriptorSet set;
        if (!set.ParseFromArray(s, static_cast<int>(n))) {
            lua_pushboolean(L, 0);
            lua_pushliteral(L, "malformed descriptor set");
            return 2;
        }
        PbState* st = StateOf(L);
        // Files are built in the order of the set, and each needs its imports in the pool already,
        // so a set must list imports first. When one file fails, those built before it stay
        // loaded.
        for (const auto& file : set.file()) {
            if (st->pool.FindFileByName(file.name())) continue;
            Collector errors;
            if (!st->pool.BuildFileCollectingErrors(file, &errors)) {
                lua_pushboolean(L, 0);
                lua_pushstring(L, errors.text.c_str());
                return 2;
            }
        }
        lua_pushboolean(L, 1);
        return 1;
    });
}

std::string Where(const gp::FieldDescriptor* f) {
    return "field '" + f->full_name() + "'";
}

int64_t ToInt(lua_State* L, int idx, const gp::FieldDescriptor* f) {
    int ok = 0;
    lua_Integer v = lua_tointegerx(L, idx, &ok);
    if (!ok) throw ArgumentError(Where(f) + ": integer expected, got " + luaL_typename(L, idx));
    return v;
}

double ToNumber(lua_State* L, int idx, const gp::FieldDescriptor* f) {
    int ok = 0;
    lua_Number v = lua_tonumberx(L, idx, &ok);
    if (!ok) throw ArgumentError(Where(f) + ": number expected, got " + luaL_typename(L, idx));
    return v;
}

std::string ToString(lua_State* L, int idx, const gp::FieldDescriptor* f) {
    if (lua_type(L, idx) != LUA_TSTRING && lua_type(L, idx) != LUA_TNUMBER)
        throw ArgumentError(Where(f) + ": string expected, got " + luaL_typename(L, idx));
    // lua_tolstring turns a number into a string in place, so it works on a copy and the slot at
    // idx keeps its type.
    lua_pushvalue(L, idx);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string out(s, n);
    lua_pop(L, 1);
    return out;
}

int ToEnum(lua_State* L, int idx, const gp::FieldDescriptor* f) {
    const gp::EnumDescriptor* e = f->enum_type();
    // The exact type test sends numbers on to the integer path, where lua_isstring would have
    // accepted them as names. A numeric string such as "1" is taken as a value name, not as the
    // number 1.
    if (lua_type(L, idx) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* v = e->FindValueByName(lua_tostring(L, idx));
        if (!v) throw ArgumentError(Where(f) + ": no enum value named '" + lua_tostring(L, idx) + "'");
        return v->number();
    }
    int64_t v = ToInt(L, idx, f);
    if (v < INT32_MIN || v > INT32_MAX) throw ArgumentError(Where(f) + ": enum value out of range");
    // proto2 enums are closed and take only declared numbers; otherwise an int32 without a name is
    // accepted too. With 0 and 1 declared, 7 fails for proto2 and passes for proto3.
    bool closed = f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO2;
    if (!closed || e->FindValueByNumber(static_cast<int>(v))) return static_cast<int>(v);
    throw ArgumentError(Where(f) + ": " + std::to_string(v) + " is not a value of " + e->full_name());
}

int32_t ToInt32(lua_State* L, int idx, const gp::FieldDescriptor* f) {
    int64_t v = ToInt(L, idx, f);
    // Checked before the cast, which would otherwise wrap 2147483648 to -2147483648.
    if (v < INT32_MIN || v > INT32_MAX) throw ArgumentError(Where(f) + ": value out of range for int32");
    return static_cast<int32_t>(v);
}

uint32_t ToUint32(lua_State* L, int idx, const gp::FieldDescriptor* f) {
    int64_t v = ToInt(L, idx, f);
    if (v < 0 || v > UINT32_MAX) throw ArgumentError(Where(f) + ": value out of range for uint32");
    return static_cast<uint32_t>(v);
}

void FillMessage(lua_State* L, int idx, gp::Message* msg, int depth);

// Sets one value (singular or one element of a repeated field) from the Lua value at idx.
void SetValue(lua_State* L, int idx, gp::Message* msg, const gp::FieldDescriptor* f, bool add, int depth) {
    // The add flag chooses between appending to a repeated field and setting a singular one. It
    // must match the field, because protobuf's reflection treats the wrong kind of call as a fatal
    // error.
    const gp::Reflection* r = msg->GetReflection();
    using FD = gp::FieldDescriptor;
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32:
            add ? r->AddInt32(msg, f, ToInt32(L, idx, f)) : r->SetInt32(msg, f, ToInt32(L, idx, f));
            break;
        case FD::CPPTYPE_INT64:
            add ? r->AddInt64(msg, f, ToInt(L, idx, f)) : r->SetInt64(msg, f, ToInt(L, idx, f));
            break;
        case FD::CPPTYPE_UINT32:
            add ? r->AddUInt32(msg, f, ToUint32(L, idx, f)) : r->SetUInt32(msg, f, ToUint32(L, idx, f));
            break;
        case FD::CPPTYPE_UINT64: {
            // No range check: the Lua integer carries the 64 bits as they are, so -1 is stored as
            // 2^64 - 1 and PushValue turns it back into -1.
            auto v = static_cast<uint64_t>(ToInt(L, idx, f));
            add ? r->AddUInt64(msg, f, v) : r->SetUInt64(msg, f, v);
            break;
        }
        case FD::CPPTYPE_DOUBLE:
            add ? r->AddDouble(msg, f, ToNumber(L, idx, f)) : r->SetDouble(msg, f, ToNumber(L, idx, f));
            break;
        case FD::CPPTYPE_FLOAT: {
            auto v = static_cast<float>(ToNumber(L, idx, f));
            add ? r->AddFloat(msg, f, v) : r->SetFloat(msg, f, v);
            break;
        }
        case FD::CPPTYPE_BOOL:
            // lua_toboolean would turn 0 and other non-booleans into true, so they are refused
            // first.
            if (!lua_isboolean(L, idx))
                throw ArgumentError(Where(f) + ": boolean expected, got " + luaL_typename(L, idx));
            add ? r->AddBool(msg, f, lua_toboolean(L, idx)) : r->SetBool(msg, f, lua_toboolean(L, idx));
            break;
        case FD::CPPTYPE_ENUM:
            add ? r->AddEnumValue(msg, f, ToEnum(L, idx, f)) : r->SetEnumValue(msg, f, ToEnum(L, idx, f));
            break;
        case FD::CPPTYPE_STRING:
            add ? r->AddString(msg, f, ToString(L, idx, f)) : r->SetString(msg, f, ToString(L, idx, f));
            break;
        case FD::CPPTYPE_MESSAGE: {
            if (!lua_istable(L, idx))
                throw ArgumentError(Where(f) + ": table expected, got " + luaL_typename(L, idx));
            // The parent message owns the sub-message, and FillMessage writes into it in place. An
            // empty table still creates it, so it counts as present in the encoded bytes.
            gp::Message* sub = add ? r->AddMessage(msg, f) : r->MutableMessage(msg, f);
            FillMessage(L, idx, sub, depth + 1);
            break;
        }
    }
}

// Goes through the fields of the message type, not the keys of the table, so keys that name no
// field are ignored. A nil field stays unset. Each round leaves the stack as it found it, and
// SetValue calls back into this function for sub-messages, one level deeper.
void FillMessage(lua_State* L, int idx, gp::Message* msg, int depth) {
    if (depth > kMaxDepth) throw ArgumentError("message nesting deeper than " + std::to_string(kMaxDepth));
    // Covers the deepest point of one level: value, key, item, key copy and the copy ToString
    // makes.
    if (!lua_checkstack(L, 6)) throw ArgumentError("out of stack space");
    // A relative index would point at another slot once values are pushed.
    idx = lua_absindex(L, idx);
    const gp::Descriptor* d = msg->GetDescriptor();
    const gp::Reflection* r = msg->GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        lua_pushstring(L, f->name().c_str());
        // Raw access, so metamethods such as __index are not consulted.
        lua_rawget(L, idx);  // [+1] value
        int v = lua_gettop(L);
        if (lua_isnil(L, v)) {
            lua_pop(L, 1);
            continue;
        }
        // Maps must be tested before repeated fields, since protobuf reports them as repeated too:
        // they are stored as a list of key and value entries.
        if (f->is_map()) {
            if (!lua_istable(L, v)) throw ArgumentError(Where(f) + ": table expected for a map");
            const gp::FieldDescriptor* kf = f->message_type()->map_key();
            const gp::FieldDescriptor* vf = f->message_type()->map_value();
            lua_pushnil(L);
            while (lua_next(L, v)) {  // [+3] value, key, item
                // Each pair becomes one entry message whose two parts are set as singular fields.
                // The entry counts as a level of nesting: for a map in a message at depth 0, the
                // entry is at 1 and a message value at 2.
                gp::Message* entry = r->AddMessage(msg, f);
                lua_pushvalue(L, -2);  // a copy of the key: conversions must not change it
                SetValue(L, lua_gettop(L), entry, kf, false, depth + 1);
                lua_pop(L, 1);
                SetValue(L, lua_gettop(L), entry, vf, false, depth + 1);
                // Drops the item but leaves the key, which lua_next needs to find the following
                // pair.
                lua_pop(L, 1);
            }
        } else if (f->is_repeated()) {
            if (!lua_istable(L, v)) throw ArgumentError(Where(f) + ": table expected for a repeated field");
            // Elements 1 to the raw length are taken and other keys are ignored. A nil inside that
            // range reaches SetValue and fails as a wrong type.
            lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, v));
            for (lua_Integer k = 1; k <= n; ++k) {
                lua_rawgeti(L, v, k);
                SetValue(L, lua_gettop(L), msg, f, true, depth);
                lua_pop(L, 1);
            }
        } else {
            SetValue(L, v, msg, f, false, depth);
        }
        lua_pop(L, 1);
    }
}

void PushMessage(lua_State* L, const gp::Message& msg, int depth);

void PushValue(lua_State* L, const gp::Message& msg, const gp::FieldDescriptor* f, int index, int depth) {
    const gp::Reflection* r = msg.GetReflection();
    using FD = gp::FieldDescriptor;
    // A negative index means a singular field; otherwise it is the element's position, counted
    // from 0. Reflection has separate getters for the two kinds, and calling the wrong one is a
    // fatal error.
    bool rep = index >= 0;
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32:
            lua_pushinteger(L, rep ? r->GetRepeatedInt32(msg, f, index) : r->GetInt32(msg, f));
            break;
        case FD::CPPTYPE_INT64:
            lua_pushinteger(L, rep ? r->GetRepeatedInt64(msg, f, index) : r->GetInt64(msg, f));
            break;
        case FD::CPPTYPE_UINT32:
            lua_pushinteger(L, rep ? r->GetRepeatedUInt32(msg, f, index) : r->GetUInt32(msg, f));
            break;
        case FD::CPPTYPE_UINT64:
            lua_pushinteger(L, static_cast<lua_Integer>(rep ? r->GetRepeatedUInt64(msg, f, index)
                                                            : r->GetUInt64(msg, f)));
            break;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r->GetRepeatedDouble(msg, f, index) : r->GetDouble(msg, f));
            break;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, rep ? r->GetRepeatedFloat(msg, f, index) : r->GetFloat(msg, f));
            break;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, rep ? r->GetRepeatedBool(msg, f, index) : r->GetBool(msg, f));
            break;
        case FD::CPPTYPE_ENUM:
            lua_pushinteger(L, rep ? r->GetRepeatedEnumValue(msg, f, index) : r->GetEnumValue(msg, f));
            break;
        case FD::CPPTYPE_STRING: {
            // The reference may point into scratch, which therefore has to live until
            // lua_pushlstring has copied the bytes.
            std::string scratch;
            const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, index, &scratch)
                                       : r->GetStringReference(msg, f, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case FD::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r->GetRepeatedMessage(msg, f, index) : r->GetMessage(msg, f), depth + 1);
            break;
    }
}

// Builds one table for the message and leaves it on top of the stack. Each round that does not
// skip its field puts a single value above that table, and lua_setfield at the end of the round
// stores and pops it. PushValue comes back here for sub-messages.
void PushMessage(lua_State* L, const gp::Message& msg, int depth) {
    if (depth > kMaxDepth) throw ArgumentError("message nesting deeper than " + std::to_string(kMaxDepth));
    if (!lua_checkstack(L, 6)) throw ArgumentError("out of stack space");
    const gp::Descriptor* d = msg.GetDescriptor();
    const gp::Reflection* r = msg.GetReflection();
    lua_createtable(L, 0, d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        if (f->is_map()) {
            int n = r->FieldSize(msg, f);
            lua_createtable(L, 0, n);
            for (int k = 0; k < n; ++k) {
                const gp::Message& entry = r->GetRepeatedMessage(msg, f, k);
                // The entry counts as a level here as well, matching the depth FillMessage gives
                // to maps.
                PushValue(L, entry, f->message_type()->map_key(), -1, depth + 1);
                PushValue(L, entry, f->message_type()->map_value(), -1, depth + 1);
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            int n = r->FieldSize(msg, f);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                PushValue(L, msg, f, k, depth);
                lua_rawseti(L, -2, k + 1);
            }
        } else if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
            // An absent sub-message leaves no key in the table. Pushing it anyway would show it as
            // present and, for a type that contains itself, recurse until the depth limit.
            if (!r->HasField(msg, f)) continue;
            PushValue(L, msg, f, -1, depth);
        } else {
            PushValue(L, msg, f, -1, depth);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

int Encode(lua_State* L) {
    return binding::Protected(L, [&] {
        const gp::Descriptor* d = FindType(L, 1);
        if (!lua_istable(L, 2)) throw ArgumentError("bad argument #2 to 'encode' (table expected)");
        // The prototype belongs to the factory; New gives a separate message that the caller owns,
        // and unique_ptr frees it also when a conversion throws.
        std::unique_ptr<gp::Message> msg(StateOf(L)->factory.GetPrototype(d)->New());
        FillMessage(L, 2, msg.get(), 0);
        std::string out;
        if (!msg->SerializeToString(&out)) throw ArgumentError("cannot serialize '" + d->full_name() + "'");
        lua_pushlstring(L, out.data(), out.size());
        return 1;
    });
}

int Decode(lua_State* L) {
    return binding::Protected(L, [&] {
        const gp::Descriptor* d = FindType(L, 1);
        if (lua_type(L, 2) != LUA_TSTRING)
            throw ArgumentError("bad argument #2 to 'decode' (string expected)");
        size_t n = 0;
        const char* s = lua_tolstring(L, 2, &n);
        // ParseFromArray takes an int, so a greater length would not survive the cast.
        if (n > static_cast<size_t>(INT32_MAX)) throw ArgumentError("message too large");
        std::unique_ptr<gp::Message> msg(StateOf(L)->factory.GetPrototype(d)->New());
        // Parsing also fails when a proto2 required field is missing.
        if (!msg->ParseFromArray(s, static_cast<int>(n)))
            throw ArgumentError("malformed bytes for message '" + d->full_name() + "'");
        PushMessage(L, *msg, 0);
        return 1;
    });
}

int HasType(lua_State* L) {
    return binding::Protected(L, [&] {
        // A value that is not a string gives false rather than an error.
        bool known =
            lua_type(L, 1) == LUA_TSTRING && StateOf(L)->pool.FindMessageTypeByName(lua_tostring(L, 1));
        lua_pushboolean(L, known);
        return 1;
    });
}

}  // namespace

int OpenPb(lua_State* L) {
    // The state is made once per Lua state and kept in the registry, so opening the module again
    // finds the types already loaded.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kStateKey) != LUA_TUSERDATA) {
        lua_pop(L, 1);
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the userdata holds the pointer, not the state.
        auto* slot = static_cast<PbState**>(lua_newuserdatauv(L, sizeof(PbState*), 0));
        *slot = nullptr;
        // The slot stays null until the metatable is in place, so an error raised by Lua during
        // these steps leaves no state behind that nobody would free.
        lua_newtable(L);
        lua_pushcfunction(L, StateGc);
        // The field has to be in the table before lua_setmetatable, because Lua marks an object
        // for finalization only at that moment.
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        *slot = new PbState();
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kStateKey);
    } else {
        lua_pop(L, 1);
    }
    const luaL_Reg fns[] = {
        {"load", Load}, {"encode", Encode}, {"decode", Decode}, {"type", HasType}, {nullptr, nullptr}};
    luaL_newlib(L, fns);
    return 1;
}

}  // namespace luamods
