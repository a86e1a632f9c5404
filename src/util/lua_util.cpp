#include "util/lua_util.h"

#include <chrono>
#include <future>

#include "binding/binding.h"
#include "util/aes_util.h"
#include "util/async_io_task.h"
#include "util/hash_util.h"
#include "util/pack_tool.h"
#include "util/qvmod_json.h"
#include "util/qvmod_json_extensions.h"

namespace mrv {

// JSON values are plain Lua values: objects and arrays are tables (copies), null is nil.
namespace lua_util {
void PushJson(lua_State* L, const JsonValue& v, int depth);
JsonValue ReadJson(lua_State* L, int idx, int depth);
}  // namespace lua_util

}  // namespace mrv

template <>
struct binding::Convert<mrv::JsonValue> {
    // Accepts any Lua value, so an unsuitable argument is not turned away by the type check but by
    // ReadJson, which throws ArgumentError during the conversion.
    static bool Is(lua_State*, int, bool) { return true; }
    static mrv::JsonValue Get(lua_State* L, int idx) { return mrv::lua_util::ReadJson(L, idx, 0); }
    static void Push(lua_State* L, const mrv::JsonValue& v) { mrv::lua_util::PushJson(L, v, 0); }
    static std::string Name(const Registry*) { return "json"; }
};

// A decoded document goes to Lua straight from its arena.
template <>
struct binding::Convert<mrv::JsonDocument> {
    // There is no Is or Get here, so a document can be returned to Lua but not taken as an
    // argument. The push copies everything into Lua tables and strings, so the result does not
    // depend on the arena afterwards.
    static void Push(lua_State* L, const mrv::JsonDocument& d) {
        mrv::lua_util::PushJsonNode(L, d.Root(), 0);
    }
    static std::string Name(const Registry*) { return "json"; }
};

namespace mrv {

namespace lua_util {

using binding::ArgumentError;

// Leaves exactly one value on the stack when it returns. Containers recurse: each child is pushed
// on top of its table and then popped into it, so the stack is level again before the next child.
// A throw leaves the half-built tables on the stack.
void PushJson(lua_State* L, const JsonValue& v, int depth) {
    // Three slots cover the most one level holds at once: the table, a key and a value. The
    // outermost value has depth 0, so a value at depth MAX_DEPTH still passes and the next level
    // throws.
    if (depth > QvModJSON::MAX_DEPTH || !lua_checkstack(L, 3)) throw ArgumentError("JSON nesting too deep");
    if (const bool* b = v.AsBool()) return lua_pushboolean(L, *b);
    if (const double* d = v.AsNumber()) return lua_pushnumber(L, *d);  // every JSON number is a 64-bit float
    if (const std::string* s = v.AsString()) return (void)lua_pushlstring(L, s->data(), s->size());
    if (const JsonArray* a = v.AsArray()) {
        lua_createtable(L, static_cast<int>(a->size()), 0);
        for (size_t i = 0; i < a->size(); ++i) {
            PushJson(L, (*a)[i], depth + 1);
            // Lua sequences start at 1, so element 0 goes to key 1. A null element stores nil and
            // leaves a hole: [1,null,3] fills only keys 1 and 3, and ReadJson would then count 2
            // entries against a length of 1 or 3 and read the table back as an object.
            lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
        }
        return;
    }
    if (const JsonObject* o = v.AsObject()) {
        lua_createtable(L, 0, static_cast<int>(o->size()));
        for (const auto& [k, e] : *o) {
            lua_pushlstring(L, k.data(), k.size());
            PushJson(L, e, depth + 1);
            // The key is at -2 and the value at -1; both are popped. A null member assigns nil, so
            // its key is simply absent from the table.
            lua_rawset(L, -3);
        }
        return;
    }
    lua_pushnil(L);
}

// Follows the same stack rules as PushJson but walks the document's nodes directly, without
// building a JsonValue tree first. If an object lists a key twice, the later entry overwrites the
// earlier one in the table, and a later null removes it.
void PushJsonNode(lua_State* L, JsonNode v, int depth) {
    if (depth > QvModJSON::MAX_DEPTH || !lua_checkstack(L, 3)) throw ArgumentError("JSON nesting too deep");
    if (v.IsBool()) return lua_pushboolean(L, v.Bool());
    if (v.IsNumber()) return lua_pushnumber(L, v.Number());  // every JSON number is a 64-bit float
    if (v.IsString()) {
        // The view need not end in a zero byte, so the length is passed along; Lua makes its own
        // copy of the bytes.
        std::string_view s = v.String();
        return (void)lua_pushlstring(L, s.data(), s.size());
    }
    if (v.IsArray()) {
        lua_createtable(L, static_cast<int>(v.Size()), 0);
        for (size_t i = 0; i < v.Size(); ++i) {
            PushJsonNode(L, v[i], depth + 1);
            lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
        }
        return;
    }
    if (v.IsObject()) {
        lua_createtable(L, 0, static_cast<int>(v.Size()));
        for (size_t i = 0; i < v.Size(); ++i) {
            std::string_view k = v.Key(i);
            lua_pushlstring(L, k.data(), k.size());
            PushJsonNode(L, v[i], depth + 1);
            lua_rawset(L, -3);
        }
        return;
    }
    lua_pushnil(L);
}

// Builds a full copy of the Lua value and leaves the stack as it found it on a normal return. When
// it throws from inside a table, keys and values of the unfinished levels stay on the stack, so a
// caller that catches the error must restore the top itself.
JsonValue ReadJson(lua_State* L, int idx, int depth) {
    // Depth is the only guard against cycles: with t.self = t the recursion goes on until the
    // limit and then throws. No visited tables are remembered, so a table reachable by two paths
    // is copied twice.
    if (depth > QvModJSON::MAX_DEPTH || !lua_checkstack(L, 3))
        throw ArgumentError("table nesting deeper than " + std::to_string(QvModJSON::MAX_DEPTH) +
                            " (or a cycle)");
    // A relative index such as -1 would point at something else as soon as the loops below push a
    // key.
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return nullptr;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) != 0;
        case LUA_TNUMBER:
            // A Lua integer beyond 2^53 may be rounded here, because a double cannot hold each of
            // them exactly.
            return static_cast<double>(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        case LUA_TTABLE: {
            // A sequence 1..n (n > 0) is an array; anything else an object with text keys.
            lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx)), count = 0;
            // Counts all entries because the raw length says nothing about other keys: {1, 2, x =
            // 3} has length 2 but count 3, so it becomes an object. The nil starts the traversal.
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                ++count;
                // Drops the value only; lua_next takes the remaining key to find the next entry.
                lua_pop(L, 1);
            }
            // An empty table has length 0 and becomes an object, so a decoded [] does not come
            // back as an array.
            if (n > 0 && count == n) {
                JsonArray a;
                for (lua_Integer i = 1; i <= n; ++i) {
                    lua_rawgeti(L, idx, i);
                    a.push_back(ReadJson(L, -1, depth + 1));
                    lua_pop(L, 1);
                }
                return a;
            }
            JsonObject o;
            lua_pushnil(L);
            while (lua_next(L, idx)) {  // [+2] key, value
                int kt = lua_type(L, -2);
                // Checked before the conversion to text, since a boolean or table key has no
                // string form in lua_tostring.
                if (kt != LUA_TSTRING && kt != LUA_TNUMBER)
                    throw ArgumentError(std::string("cannot write a table key of type ") +
                                        luaL_typename(L, -2));
                lua_pushvalue(L, -2);  // convert a copy: lua_next needs the key unchanged
                std::string key = lua_tostring(L, -1);
                lua_pop(L, 1);
                // The number 1 and the text "1" both give the key "1"; whichever lua_next visits
                // last is kept, and that order is not defined.
                o[key] = ReadJson(L, -1, depth + 1);
                lua_pop(L, 1);
            }
            return o;
        }
        default:
            // Functions, userdata and threads end up here. One such value at any depth fails the
            // whole conversion, not just its own entry.
            throw ArgumentError(std::string("cannot write a value of type ") + luaL_typename(L, idx));
    }
}

// A file operation running on a worker, polled from the main thread: Lua code never runs off it.
class AsyncIOHandle {
  public:
    // Each constructor fills one future and leaves the other without a state, so bytes_.valid()
    // tells a read from a write until the result is collected.
    explicit AsyncIOHandle(std::future<std::vector<uint8_t>> f) : bytes_(std::move(f)) {}
    explicit AsyncIOHandle(std::future<void> f) : done_(std::move(f)) {}

    bool IsDone() {
        // Must come first: get() leaves the future invalid, and waiting on an invalid future is
        // undefined.
        if (finished_) return true;
        // A zero wait only asks for the state, so polling does not block the main thread.
        std::future_status st = bytes_.valid() ? bytes_.wait_for(std::chrono::seconds(0))
                                               : done_.wait_for(std::chrono::seconds(0));
        if (st != std::future_status::ready) return false;
        // Set before get(), which rethrows the worker's exception, so that a failed operation
        // counts as finished too and get() is not called a second time.
        finished_ = true;
        try {
            if (bytes_.valid())
                result_ = bytes_.get();
            else
                done_.get();
        } catch (const std::exception& e) {
            error_ = e.what();
            // An empty error means success to the script, so an exception without a message still
            // needs some text.
            if (error_.empty()) error_ = "failed";
        }
        return true;
    }
    // The bytes read (nil until done, or when it failed).
    std::optional<binding::Bytes> bytes() {
        // Polls first, so a script that reads bytes without asking isDone still gets them once
        // they are ready.
        IsDone();
        return result_;
    }
    // Empty unless the operation failed.
    std::string error() {
        IsDone();
        return error_;
    }

  private:
    std::future<std::vector<uint8_t>> bytes_;
    std::future<void> done_;
    bool finished_ = false;
    std::optional<binding::Bytes> result_;
    std::string error_;
};

void RegisterFiles(binding::Registry& r) {
    r.Class<AsyncIOHandle>("AsyncIOTask.Handle")
        .Summary("A whole-file read or write on a worker thread; poll isDone, then read bytes or error.")
        .Property("isDone", &AsyncIOHandle::IsDone)
        .Method("IsDone", &AsyncIOHandle::IsDone)
        .Property("bytes", &AsyncIOHandle::bytes)
        .Property("error", &AsyncIOHandle::error)
        .Note("isDone", "Whether the operation has ended.")
        .Note("IsDone", "Whether the operation has ended.")
        .Note("bytes", "The bytes read, nil until done, after a write, or when it failed.")
        .Note("error", "The failure's message, \"\" unless the operation failed.");
    // Futures can be moved but not copied, so each operation wraps its future in a shared handle
    // that Lua can hold on to.
    r.Class<AsyncIOTask>("AsyncIOTask")
        .Summary(
            "Whole-file reads and writes off the main thread. From Lua the operations return a handle "
            "polled on the main thread (no Lua callback ever runs on the worker).")
        .Constructor<>()
        .Method("Read", [](AsyncIOTask& t,
                           const std::string& path) { return std::make_shared<AsyncIOHandle>(t.Read(path)); })
        .Method("Write", [](AsyncIOTask& t, const std::string& path, const binding::Bytes& b) {
            return std::make_shared<AsyncIOHandle>(t.Write(path, b));
        });

    // Get is registered twice, for text and for bytes; the explicit string_view and span pick the
    // matching C++ overload.
    r.Class<HashUtil>("HashUtil")
        .Summary("SHA-1 digests as 40 lowercase hexadecimal digits.")
        .Static("GetHashByFilePath", &HashUtil::GetHashByFilePath)
        .Static("Get", [](const std::string& s) { return HashUtil::Get(std::string_view(s)); })
        .Static("Get", [](const binding::Bytes& b) { return HashUtil::Get(std::span<const uint8_t>(b)); })
        .Static("ToHexString", [](std::optional<binding::Bytes> b) {
            return b ? HashUtil::ToHexString(*b) : std::string();
        });
}

void RegisterJson(binding::Registry& r) {
    using J = QvModJSON;
    r.Class<J>("QvModJSON")
        .Summary("JSON text to Lua values and back: objects and arrays are tables, null is nil.")
        .Static("jsonDecode",
                [](std::optional<std::string> s) { return s ? J::jsonDecode(*s) : J::jsonDecode(nullptr); })
        .Static("jsonEncode",
                [](lua_State* L, const binding::LuaRef& v) -> std::optional<std::string> {
                    // A value JSON cannot hold (a function, a cycle, a key of another type) gives none.
                    int top = lua_gettop(L);
                    v.Push(L);
                    std::optional<JsonValue> j;
                    try {
                        j = lua_util::ReadJson(L, -1, 0);
                    } catch (const binding::ArgumentError&) {
                    }
                    lua_settop(L, top);
                    if (!j) return std::nullopt;
                    // ReadJson passes NaN through like any number, so what happens to it is
                    // decided in jsonEncode.
                    return J::jsonEncode(*j);
                })
        .Static("lastDecodeSuccessful", &J::lastDecodeSuccessful)
        .Static("getLastErrorIndex", &J::getLastErrorIndex)
        .Static("getLastErrorSnippet", &J::getLastErrorSnippet)
        .Constant("TOKEN_NONE", J::TOKEN_NONE)
        .Constant("TOKEN_CURLY_OPEN", J::TOKEN_CURLY_OPEN)
        .Constant("TOKEN_CURLY_CLOSE", J::TOKEN_CURLY_CLOSE)
        .Constant("TOKEN_SQUARED_OPEN", J::TOKEN_SQUARED_OPEN)
        .Constant("TOKEN_SQUARED_CLOSE", J::TOKEN_SQUARED_CLOSE)
        .Constant("TOKEN_COLON", J::TOKEN_COLON)
        .Constant("TOKEN_COMMA", J::TOKEN_COMMA)
        .Constant("TOKEN_STRING", J::TOKEN_STRING)
        .Constant("TOKEN_NUMBER", J::TOKEN_NUMBER)
        .Constant("TOKEN_TRUE", J::TOKEN_TRUE)
        .Constant("TOKEN_FALSE", J::TOKEN_FALSE)
        .Constant("TOKEN_NULL", J::TOKEN_NULL)
        .Constant("BUILDER_CAPACITY", J::BUILDER_CAPACITY);
    using X = QvModJSONExtensions;
    // The argument of toJson is converted before the lambda runs, so a function inside the table
    // raises an error here, whereas jsonEncode catches it and gives nil.
    r.Class<X>("QvModJSONExtensions")
        .Static("toJson",
                [](const JsonValue& v) -> std::optional<std::string> {
                    if (const JsonArray* a = v.AsArray()) return X::toJson(*a);
                    if (const JsonObject* o = v.AsObject()) return X::toJson(*o);
                    throw ArgumentError("table expected");
                })
        .Static("arrayListFromJson",
                [](const std::string& s) -> std::optional<JsonValue> {
                    auto a = X::arrayListFromJson(s);
                    if (!a) return std::nullopt;
                    return JsonValue(std::move(*a));
                })
        .Static("hashtableFromJson", [](const std::string& s) -> std::optional<JsonValue> {
            auto o = X::hashtableFromJson(s);
            if (!o) return std::nullopt;
            return JsonValue(std::move(*o));
        });
}

void RegisterPacking(binding::Registry& r) {
    using P = PackTool;
    using Bytes = binding::Bytes;
    // The in-place operations take Bytes by value and so change a copy, as Lua strings are
    // immutable. Their lambdas return by value too, which keeps the reference that PackTool
    // returns from outliving the local b.
    r.Class<P>("PackTool")
        .Summary(
            "The bundle scrambler, GZip packing and build-tree copies. Byte arrays are Lua strings; "
            "operations that change an array in place return the changed copy.")
        .Static("SimpleEncrypt", [](Bytes b, bool enc) { return P::SimpleEncrypt(b, enc); })
        .Static("GetNewByte", [](Bytes b, int index, bool enc) { return P::GetNewByte(b, index, enc); })
        .Static("GetNewByteKey",
                [](int index) { return static_cast<int>(P::Instance().GetNewByteKey(index)); })
        .Static("EncryptAllFiles", &P::EncryptAllFiles)
        .Static("Compress", [](const Bytes& b) { return P::Compress(b); })
        .Static("Decompress", [](const Bytes& b) { return P::Decompress(b); })
        .Static("CompressString", &P::CompressString)
        .Static("DecompressString", &P::DecompressString)
        .Static("CompressAllFiles", &P::CompressAllFiles)
        .Static("AddByteToBeginning",
                [](const Bytes& b, int v) {
                    // Tested before the cast, which would otherwise wrap: 256 would become 0 and
                    // -1 would become 255.
                    if (v < 0 || v > 255) throw ArgumentError("byte value out of range");
                    return P::AddByteToBeginning(b, static_cast<uint8_t>(v));
                })
        .Static("CopyDirectory", &P::CopyDirectory)
        .Static("CopyAssetBundleDirectory", &P::CopyAssetBundleDirectory);

    r.Class<AESUtil>("AESUtil")
        .Summary(
            "AES-256-CBC under a key derived from a key text. A Lua string calls the text form (Base64 "
            "ciphertext); CS.Bytes(s) calls the byte form. Empty input or key is an error.")
        .Static("AESEncrypt",
                [](const std::string& s, const std::string& k) {
                    return AESUtil::AESEncrypt(std::string_view(s), std::string_view(k));
                })
        .Static("AESEncrypt",
                [](const Bytes& b, const std::string& k) {
                    return AESUtil::AESEncrypt(std::span<const uint8_t>(b), k);
                })
        .Static("AESDecrypt",
                [](const std::string& s, const std::string& k) {
                    return AESUtil::AESDecrypt(std::string_view(s), std::string_view(k));
                })
        .Static("AESDecrypt", [](const Bytes& b, const std::string& k) {
            return AESUtil::AESDecrypt(std::span<const uint8_t>(b), k);
        });
}

}  // namespace lua_util

void RegisterUtil(binding::Registry& r) {
    lua_util::RegisterFiles(r);
    lua_util::RegisterJson(r);
    lua_util::RegisterPacking(r);
}

}  // namespace mrv
