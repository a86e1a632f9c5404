/*
 * Maps C++ types to Lua values and back by template specialization, so the types in a signature
 * decide how a call is converted. A type without a specialization of its own falls to ObjectKind,
 * which works on the Holder inside a userdata; containers, optionals and callbacks recurse into
 * the Convert of what they hold. Is only screens a value: Get may still refuse it, since Is does
 * not look at integer ranges or table elements. LuaCallback, LuaRef and LuaTable use the same
 * conversions to call scripts and reach into tables.
 */
#pragma once
// Conversions between Lua values and C++ types. Every Convert<T> offers:
//   Is(L, idx, strict)  does the value fit (strict: exactly; loose: after Lua's usual coercions)
//   Get(L, idx)         the C++ value; throws ArgumentError("<expected> expected, got <type>")
//   Push(L, v)          pushes one Lua value
//   Name(registry)      the Lua-side type name used in docs and messages
// Nothing here may raise a Lua error: only non-raising API calls are used (no metamethods).
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <lua.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "binding/lua_error.h"
#include "binding/lua_ref.h"
#include "binding/object.h"
#include "binding/stack_check.h"

namespace binding {

using Bytes = std::vector<uint8_t>;

// A registered type passed as a value (CS.X used as an argument).
struct Type {
    // Null stands for no type: type() then gives that of void, name() an empty text, Is false for
    // every T, and pushing it gives nil.
    const ClassInfo* info = nullptr;
    std::type_index type() const { return info ? info->type : std::type_index(typeid(void)); }
    const std::string& name() const;
    template <class T>
    bool Is() const {
        return info && info->type == std::type_index(typeid(T));
    }
};

// Any Lua value seen from C++ (for params-style arguments of mixed types).
struct Value {
    // monostate is nil. Integers and floats have separate alternatives because Lua keeps them
    // apart as subtypes, so 3 and 3.0 stay distinct.
    std::variant<std::monostate, bool, int64_t, double, std::string, LuaRef> v;
    // Text as Lua's tostring would give for plain values; host objects give their type name.
    std::string text;
    const std::string& ToString() const { return text; }
};

// Argument type used for keys and call arguments given as literals.
template <class T>
using ArgT = std::conditional_t<std::is_array_v<T> || std::is_same_v<std::decay_t<T>, const char*> ||
                                    std::is_same_v<std::decay_t<T>, char*>,
                                std::string, std::remove_cvref_t<T>>;

[[noreturn]] void ThrowExpected(lua_State* L, int idx, const std::string& expected);

// Enable is the slot for enable_if, by which one partial specialization serves a whole family of
// types, such as the integers or the enums.
template <class T, class Enable = void>
struct Convert;

namespace detail {
// These traits recognize a template whatever its allocator, comparator or hash: the general case
// is false and a partial specialization turns it on. The enable_if conditions below choose by
// them.
template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;
template <class T>
inline constexpr bool kIsList = false;
template <class T, class A>
inline constexpr bool kIsList<std::list<T, A>> = true;
template <class T>
inline constexpr bool kIsMap = false;
template <class K, class V, class C, class A>
inline constexpr bool kIsMap<std::map<K, V, C, A>> = true;
template <class K, class V, class H, class E, class A>
inline constexpr bool kIsMap<std::unordered_map<K, V, H, E, A>> = true;
template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool kIsShared = false;
template <class T>
inline constexpr bool kIsShared<std::shared_ptr<T>> = true;
template <class T>
inline constexpr bool kIsFunction = false;
template <class S>
inline constexpr bool kIsFunction<std::function<S>> = true;

std::string TypeNameOf(const Registry* r, std::type_index t, const char* cppName);
}  // namespace detail

// An object type: a class registered with Registry::Class or Registry::Value.
template <class T>
struct ObjectKind {
    static constexpr bool kObject = true;
    // Nil or a missing argument gives nullptr rather than an error, so a caller that needs an
    // object has to test for it, as Get does. Any other value that is not a T throws.
    static T* GetPtr(lua_State* L, int idx) {
        Holder* h = ToHolder(L, idx);
        if (!h) {
            if (lua_isnoneornil(L, idx)) return nullptr;
            ThrowExpected(L, idx, NameIn(L));
        }
        // An object of exactly this class with a non-null pointer skips the cast. A derived
        // object, or a null pointer, goes through CastHolder, where null means there is no T to be
        // had.
        void* p = h->ptr && h->cls->type == typeid(T) ? h->ptr : CastHolder(h, typeid(T));
        if (!p) ThrowExpected(L, idx, NameIn(L));
        return static_cast<T*>(p);
    }
    // Nil does not match here, although GetPtr accepts it. The strict flag is ignored, since
    // objects have no coerced fit.
    static bool Is(lua_State* L, int idx, bool) {
        Holder* h = ToHolder(L, idx);
        return h && CastHolder(h, typeid(T));
    }
    static T Get(lua_State* L, int idx) {
        T* p = GetPtr(L, idx);
        if (!p) ThrowExpected(L, idx, NameIn(L));
        return *p;
    }
    static void PushShared(lua_State* L, std::shared_ptr<T> sp) {
        if (!sp) return lua_pushnil(L);
        const ClassInfo* ci = RequireClass(L, typeid(T), typeid(T).name());
        void* p = const_cast<std::remove_cv_t<T>*>(sp.get());
        // An object handed over as its base can appear in Lua under its own class. ResolveDynamic
        // takes p by address because a derived object may start at another address than its base
        // part.
        if constexpr (std::is_polymorphic_v<T>) {
            const std::type_info& dyn = typeid(*sp);
            if (dyn != typeid(T)) ci = ResolveDynamic(L, ci, dyn, &p);
        }
        if (ci->isValue) return PushCopy(L, *sp);
        // The aliasing constructor shares ownership with sp while pointing at p, the address that
        // belongs to ci after the lookup above.
        PushObject(L, ci, p, std::shared_ptr<void>(sp, p));
    }
    // A reference to an object whose lifetime `owner` guarantees (empty owner: static lifetime).
    static void PushRef(lua_State* L, T* obj, const std::shared_ptr<void>& owner) {
        if (!obj) return lua_pushnil(L);
        // An object already held by a shared_ptr brings its real owner, which is preferred over
        // the one passed in. lock() gives null when no shared_ptr holds it, and the code below
        // then relies on owner.
        if constexpr (requires { obj->weak_from_this(); }) {
            if (auto sp = obj->weak_from_this().lock()) return PushShared(L, std::shared_ptr<T>(sp, obj));
        }
        const ClassInfo* ci = RequireClass(L, typeid(T), typeid(T).name());
        void* p = const_cast<std::remove_cv_t<T>*>(obj);
        if constexpr (std::is_polymorphic_v<T>) {
            const std::type_info& dyn = typeid(*obj);
            if (dyn != typeid(T)) ci = ResolveDynamic(L, ci, dyn, &p);
        }
        if (ci->isValue) return PushCopy(L, *obj);
        // A pointer aliased from an empty owner would be non-null while owning nothing, and a test
        // such as the one on h->owner would take it for an owner. The default-made one tests
        // false.
        PushObject(L, ci, p, owner ? std::shared_ptr<void>(owner, p) : std::shared_ptr<void>());
    }
    static void PushCopy(lua_State* L, const T& v) {
        const ClassInfo* ci = RequireClass(L, typeid(T), typeid(T).name());
        // A class that is not a value type is copied to the heap under a shared_ptr; only value
        // types have their copy built inside the userdata.
        if (!ci->isValue) {
            if constexpr (std::is_copy_constructible_v<T>)
                return PushShared(L, std::make_shared<T>(v));
            else
                throw std::logic_error("cannot copy " + ci->fullName + " into Lua");
        } else if constexpr (std::is_copy_constructible_v<T>) {
            void* storage = nullptr;
            Holder* h = NewValueHolder(L, ci, &storage);
            new (storage) T(v);
            // Set after the copy is built, so that a throwing copy constructor does not leave the
            // holder pointing at storage with no object in it.
            h->ptr = storage;
        }
    }
    static void Push(lua_State* L, const T& v) { PushCopy(L, v); }
    static std::string Name(const Registry* r) { return detail::TypeNameOf(r, typeid(T), typeid(T).name()); }
    // The Lua-side name as the environment's registries know it.
    static std::string NameIn(lua_State* L) { return ClassName(L, typeid(T), typeid(T).name()); }
};

template <class T, class Enable>
struct Convert : ObjectKind<T> {};

template <class T>
inline constexpr bool kIsObject = requires {
    Convert<T>::kObject;
};

// A value type whose Convert also takes another type's values (Get converts): such parameters are
// passed as a converted copy, not a pointer into the script's value.
template <class T>
inline constexpr bool kConvertsOthers = false;

template <>
struct Convert<bool> {
    // Loosely any value fits, as Lua's truth test takes anything: nil and false are false, while 0
    // and an empty string are true. A boolean overload therefore catches whatever reaches it in
    // the loose pass.
    static bool Is(lua_State* L, int idx, bool strict) { return !strict || lua_isboolean(L, idx); }
    static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static std::string Name(const Registry*) { return "boolean"; }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Is(lua_State* L, int idx, bool strict) {
        // A float with an integer value is an exact fit too: 3.0 passes and 3.5 does not. The text
        // "10" fits only loosely. The range of T is not tested, so 300 matches a uint8_t parameter
        // and is refused by Get.
        if (strict) return lua_isinteger(L, idx) || (lua_type(L, idx) == LUA_TNUMBER && Fits(L, idx));
        return (lua_type(L, idx) == LUA_TNUMBER || lua_type(L, idx) == LUA_TSTRING) && Fits(L, idx);
    }
    static T Get(lua_State* L, int idx) {
        int ok = 0;
        lua_Integer v = lua_tointegerx(L, idx, &ok);  // numbers and numeric texts, as luaL_checkinteger
        if (!ok) [[unlikely]] {
            // A number such as 3.5 gets its own message, because "integer expected, got number"
            // would not say what is wrong with it.
            if (lua_type(L, idx) == LUA_TNUMBER) throw ArgumentError("number has no integer representation");
            ThrowExpected(L, idx, "integer");
        }
        // Only a T narrower than lua_Integer, or an unsigned one, needs a look; a signed 64-bit T
        // holds every value. For uint8_t the limits are 0 and 255, so 300 and -1 both throw
        // instead of wrapping.
        if constexpr (sizeof(T) < sizeof(lua_Integer) || std::is_unsigned_v<T>) {
            if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(lua_Integer)) {
                return static_cast<T>(v);  // 64-bit unsigned: keep the bit pattern
            } else if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
                       v > static_cast<lua_Integer>(std::numeric_limits<T>::max())) {
                throw ArgumentError("integer out of range");
            }
        }
        return static_cast<T>(v);
    }
    // An unsigned 64-bit value above the signed maximum shows as negative in Lua:
    // 18446744073709551615 is pushed as -1, and Get turns -1 back into it.
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static std::string Name(const Registry*) { return "integer"; }

  private:
    static bool Fits(lua_State* L, int idx) {
        int ok = 0;
        lua_tointegerx(L, idx, &ok);
        return ok;
    }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Is(lua_State* L, int idx, bool strict) {
        // Integers count as exact here too, so a strict test does not tell 3 from 3.0. Numeric
        // texts fit only loosely.
        return strict ? lua_type(L, idx) == LUA_TNUMBER : lua_isnumber(L, idx) != 0;
    }
    static T Get(lua_State* L, int idx) {
        int ok = 0;
        lua_Number v = lua_tonumberx(L, idx, &ok);
        if (!ok) ThrowExpected(L, idx, "number");
        return static_cast<T>(v);
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string Name(const Registry*) { return "number"; }
};

// Enums are integers in Lua; a member name is accepted too. Values outside the registered names fail
// with "expected one of ...".
template <class T>
struct Convert<T, std::enable_if_t<std::is_enum_v<T>>> {
    // A float with an exact integer value counts as that integer, as for integer parameters.
    static bool Is(lua_State* L, int idx, bool strict) {
        if (lua_type(L, idx) == LUA_TNUMBER) {
            int ok = 0;
            lua_tointegerx(L, idx, &ok);
            return ok;
        }
        // A name fits only loosely, so that a string overload gets the text first. Any text
        // passes; Get is what compares it with the registered names.
        return !strict && lua_type(L, idx) == LUA_TSTRING;
    }
    static T Get(lua_State* L, int idx) {
        const EnumInfo* ei = FindEnum(L, typeid(T));
        int ok = 0;
        int64_t given = lua_type(L, idx) == LUA_TNUMBER ? lua_tointegerx(L, idx, &ok) : 0;
        if (ok) {
            // A registered enum takes only values that have a name: with 1 and 2 named, 3 is
            // refused, even if meant as a combination. An unregistered enum takes any integer.
            if (!ei || ei->NameOf(given)) return static_cast<T>(given);
        } else if (ei && lua_type(L, idx) == LUA_TSTRING) {
            // Only real strings get here, so lua_tostring does not rewrite the stack slot. A text
            // like "1" is compared as a name and not read as a number.
            std::string_view s = lua_tostring(L, idx);
            for (const auto& [n, v] : ei->values)
                if (n == s) return static_cast<T>(v);
        }
        if (!ei) ThrowExpected(L, idx, "integer");
        throw ArgumentError("expected one of " + ei->NameList() + ", got " + DescribeValue(L, idx));
    }
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static std::string Name(const Registry* r) { return detail::TypeNameOf(r, typeid(T), typeid(T).name()); }
    static std::string DescribeValue(lua_State* L, int idx) {
        if (lua_isinteger(L, idx)) return std::to_string(lua_tointeger(L, idx));
        if (lua_type(L, idx) == LUA_TSTRING) return std::string("'") + lua_tostring(L, idx) + "'";
        return DescribeArg(L, idx);
    }
};

template <>
struct Convert<std::string> {
    static bool Is(lua_State* L, int idx, bool strict) {
        return strict ? lua_type(L, idx) == LUA_TSTRING : lua_isstring(L, idx) != 0;
    }
    static std::string Get(lua_State* L, int idx) {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);  // texts and numbers, as luaL_checklstring
        if (!s) ThrowExpected(L, idx, "string");
        // Passing the length keeps embedded zero bytes. When the argument was a number,
        // lua_tolstring has by now turned its stack slot into a string.
        return std::string(s, n);
    }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name(const Registry*) { return "string"; }
};

template <>
struct Convert<std::string_view> {
    static bool Is(lua_State* L, int idx, bool strict) { return Convert<std::string>::Is(L, idx, strict); }
    // The view points into memory owned by Lua and copies nothing. It holds only while the string
    // stays reachable, for instance in its stack slot, so it must not be stored beyond the call.
    static std::string_view Get(lua_State* L, int idx) {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        if (!s) ThrowExpected(L, idx, "string");
        return std::string_view(s, n);
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Name(const Registry*) { return "string"; }
};

template <>
struct Convert<const char*> {
    // There is only a Push: results and pushed arguments may be C strings, and null becomes nil.
    // Literals given as keys or arguments go through ArgT and become std::string instead.
    static void Push(lua_State* L, const char* v) { v ? (void)lua_pushstring(L, v) : lua_pushnil(L); }
    static std::string Name(const Registry*) { return "string"; }
};

// Byte arrays: Lua strings, or CS.Bytes(s) values (which select a byte-array overload over a text one).
struct ByteArray {
    Bytes data;
};

template <>
struct Convert<Bytes> {
    static bool Is(lua_State* L, int idx, bool strict) {
        return IsByteArray(L, idx) || (!strict && lua_type(L, idx) == LUA_TSTRING);
    }
    static Bytes Get(lua_State* L, int idx) {
        // lua_type is used rather than lua_isstring so that a number is refused instead of being
        // read as the bytes of its digits.
        if (lua_type(L, idx) == LUA_TSTRING) {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return Bytes(s, s + n);
        }
        if (Holder* h = ToHolder(L, idx))
            if (void* p = CastHolder(h, typeid(ByteArray))) return static_cast<ByteArray*>(p)->data;
        ThrowExpected(L, idx, "bytes");
    }
    static void Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static std::string Name(const Registry*) { return "bytes"; }
    static bool IsByteArray(lua_State* L, int idx) {
        Holder* h = ToHolder(L, idx);
        return h && CastHolder(h, typeid(ByteArray));
    }
};

// Sequences: Lua tables in, fresh Lua sequences out.
template <class T>
struct Convert<T,
               std::enable_if_t<(detail::kIsVector<T> && !std::is_same_v<T, Bytes>) || detail::kIsList<T>>> {
    using E = typename T::value_type;
    // The elements are not looked at, so Is cannot tell a list of integers from a list of strings.
    // A wrong element shows up only in Get.
    static bool Is(lua_State* L, int idx, bool) { return lua_istable(L, idx); }
    static T Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) ThrowExpected(L, idx, Name(nullptr));
        T out;
        lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
        // Each element pushed below shifts relative indexes: a table at -1 would be at -2 after
        // the first push. The absolute index stays right throughout.
        int abs = lua_absindex(L, idx);
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, abs, i);  // [+1] element
            try {
                out.push_back(Convert<E>::Get(L, -1));
            } catch (const ArgumentError& e) {
                // The element is popped before rethrowing, so the stack is as it was on entry.
                // Prefixes nest: a bad entry in a list of lists reads "element 2: element 1: ...".
                lua_pop(L, 1);
                throw ArgumentError("element " + std::to_string(i) + ": " + e.what());
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const T& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer i = 1;
        for (const auto& e : v) {
            Convert<E>::Push(L, e);
            lua_rawseti(L, -2, i++);
        }
    }
    static std::string Name(const Registry* r) { return "{" + Convert<E>::Name(r) + "}"; }
};

template <class T>
struct Convert<T, std::enable_if_t<detail::kIsMap<T>>> {
    using K = typename T::key_type;
    using V = typename T::mapped_type;
    static bool Is(lua_State* L, int idx, bool) { return lua_istable(L, idx); }
    static T Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) ThrowExpected(L, idx, Name(nullptr));
        T out;
        int abs = lua_absindex(L, idx);
        lua_pushnil(L);
        while (lua_next(L, abs)) {  // [+2] key, value
            try {
                K k = Convert<K>::Get(L, -2);
                // Different Lua keys can meet in one C++ key: with integer keys, 1 and "1" both
                // become 1, and the entry visited last stays. The order of lua_next is not
                // defined, so neither is the winner.
                out[std::move(k)] = Convert<V>::Get(L, -1);
            } catch (const ArgumentError& e) {
                lua_pop(L, 2);
                throw ArgumentError(std::string("table entry: ") + e.what());
            }
            // Only the value is popped, because lua_next needs the key on top to find the entry
            // after it.
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const T& v) {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (const auto& [k, val] : v) {
            Convert<K>::Push(L, k);
            Convert<V>::Push(L, val);
            lua_rawset(L, -3);
        }
    }
    static std::string Name(const Registry* r) {
        return "{[" + Convert<K>::Name(r) + "]=" + Convert<V>::Name(r) + "}";
    }
};

template <class T>
struct Convert<std::optional<T>> {
    static bool Is(lua_State* L, int idx, bool strict) {
        return lua_isnoneornil(L, idx) || Convert<T>::Is(L, idx, strict);
    }
    static std::optional<T> Get(lua_State* L, int idx) {
        // Tested before T sees the value, since some types accept nil themselves: an absent
        // boolean has to give nullopt, not false.
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Convert<T>::Get(L, idx);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Convert<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::string Name(const Registry* r) { return Convert<T>::Name(r) + "?"; }
};

template <class T>
struct Convert<std::shared_ptr<T>, std::enable_if_t<kIsObject<std::remove_cv_t<T>>>> {
    using U = std::remove_cv_t<T>;
    static bool Is(lua_State* L, int idx, bool strict) {
        return lua_isnoneornil(L, idx) || Convert<U>::Is(L, idx, strict);
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        U* p = Convert<U>::GetPtr(L, idx);
        if (!p) return nullptr;
        Holder* h = ToHolder(L, idx);
        // Shares the object's existing owner, so C++ keeps it alive after the script drops its
        // userdata, while p gives the address as U.
        if (h->owner) return std::shared_ptr<T>(h->owner, p);
        if constexpr (std::is_copy_constructible_v<U>)
            if (h->cls->isValue) return std::make_shared<T>(*p);
        return std::shared_ptr<T>(std::shared_ptr<T>(), p);  // static lifetime: non-owning
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& v) {
        Convert<U>::PushShared(L, std::const_pointer_cast<U>(v));
    }
    static std::string Name(const Registry* r) { return Convert<U>::Name(r); }
};

template <>
struct Convert<LuaRef> {
    static bool Is(lua_State*, int, bool) { return true; }
    static LuaRef Get(lua_State* L, int idx) { return LuaRef::FromStack(L, idx); }
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
    static std::string Name(const Registry*) { return "any"; }
};

template <>
struct Convert<LuaTable> {
    // Nil is let through and gives a LuaTable around nil, on which Get finds no entry and Set does
    // nothing.
    static bool Is(lua_State* L, int idx, bool) { return lua_isnoneornil(L, idx) || lua_istable(L, idx); }
    static LuaTable Get(lua_State* L, int idx) {
        if (!lua_isnoneornil(L, idx) && !lua_istable(L, idx)) ThrowExpected(L, idx, "table");
        return LuaTable(LuaRef::FromStack(L, idx));
    }
    static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
    static std::string Name(const Registry*) { return "table"; }
};

template <>
struct Convert<Type> {
    static bool Is(lua_State* L, int idx, bool) { return TypeOfTable(L, idx) != nullptr; }
    static Type Get(lua_State* L, int idx) {
        const ClassInfo* ci = TypeOfTable(L, idx);
        if (!ci) ThrowExpected(L, idx, "type");
        return Type{ci};
    }
    static void Push(lua_State* L, const Type& t) {
        if (t.info)
            PushTypeTable(L, t.info);
        else
            lua_pushnil(L);
    }
    static std::string Name(const Registry*) { return "type"; }
};

template <>
struct Convert<Value> {
    static bool Is(lua_State*, int, bool) { return true; }
    static Value Get(lua_State* L, int idx);
    static void Push(lua_State* L, const Value& v);
    static std::string Name(const Registry*) { return "any"; }
};

// Calls the Lua function on top of the stack with a traceback handler. On error pops everything it pushed
// and throws LuaError. On success leaves nresults values (LUA_MULTRET: all) above `base`.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// The same with the handler already pushed (PushTraceback) at `handler`, below the function: the handler
// stays on the stack after a successful call; an error unwinds the stack to below the handler and throws.
void PushTraceback(lua_State* L);
// The handler index has to be absolute, since unwinding cuts the stack to handler - 1.
void ProtectedCallWith(lua_State* L, int nargs, int nresults, int handler);
// The message handler PushTraceback pushes: the error text followed by a traceback.
int TracebackHandler(lua_State* L);
// After a failed lua_pcall with the handler at `handler`: unwinds the stack to below it and throws LuaError.
[[noreturn]] void ThrowCallError(lua_State* L, int handler);

// A Lua function held by C++ as a callback. Calling it after the environment was disposed throws LuaError.
template <class Sig>
struct LuaCallback;

template <class R, class... A>
struct LuaCallback<R(A...)> {
    LuaRef fn;
    R operator()(A... args) const {
        lua_State* L = fn.State();
        if (!L) throw LuaError("attempt to call a Lua function of a disposed environment", "");
        StackCheck chk(L);
        int base = lua_gettop(L);
        // The handler has to lie below the function: it sits at base + 1, the function at base +
        // 2, then the arguments. ThrowCallError gets base + 1 and so cuts the stack back to base.
        lua_pushcfunction(L, TracebackHandler);
        fn.PushFromLive(L);
        (Convert<std::remove_cvref_t<A>>::Push(L, args), ...);
        if (lua_pcall(L, sizeof...(A), std::is_void_v<R> ? 0 : 1, base + 1) != LUA_OK) [[unlikely]]
            ThrowCallError(L, base + 1);
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, base);
        } else {
            // The guard runs after Get has built the result, and also when Get throws, so the
            // handler and the result leave the stack either way.
            struct Pop {
                lua_State* L;
                int base;
                ~Pop() { lua_settop(L, base); }
            } pop{L, base};
            try {
                return Convert<std::remove_cvref_t<R>>::Get(L, -1);
            } catch (const ArgumentError& e) {
                // The bad value came from the script's function and not from an argument, so it is
                // reported as a failed Lua call.
                throw LuaError(std::string("bad result of Lua callback (") + e.what() + ")", "");
            }
        }
    }
};

// Pushes a host callable as a Lua function (C closure owning a copy of it).
void PushHostFunction(lua_State* L, std::unique_ptr<MemberFn> fn);
template <class F>
std::unique_ptr<MemberFn> MakeFreeFunction(std::string name, F f);  // invoke.h

template <class R, class... A>
struct Convert<std::function<R(A...)>> {
    using F = std::function<R(A...)>;
    static bool Is(lua_State* L, int idx, bool) { return lua_isnoneornil(L, idx) || lua_isfunction(L, idx); }
    static F Get(lua_State* L, int idx) {
        // Nil becomes an empty std::function, so the C++ side has to test the callback before
        // calling it.
        if (lua_isnoneornil(L, idx)) return F();
        if (!lua_isfunction(L, idx)) ThrowExpected(L, idx, "function");
        return F(LuaCallback<R(A...)>{LuaRef::FromStack(L, idx)});
    }
    static void Push(lua_State* L, const F& f) {
        if (!f) return lua_pushnil(L);
        // A Lua function that came in through Get with this same signature goes back as itself,
        // not wrapped a second time, so a script comparing it with the original finds them equal.
        if (auto* cb = f.template target<LuaCallback<R(A...)>>()) return cb->fn.Push(L);
        PushHostFunction(L, MakeFreeFunction("function", f));
    }
    static std::string Name(const Registry* r) {
        // A callback taking an int and a string and returning bool reads "function(integer,
        // string) -> boolean"; with a void result the arrow part is left out.
        std::string s = "function(";
        bool first = true;
        ((s += (first ? "" : ", ") + Convert<std::remove_cvref_t<A>>::Name(r), first = false), ...);
        s += ")";
        if constexpr (!std::is_void_v<R>) s += " -> " + Convert<std::remove_cvref_t<R>>::Name(r);
        return s;
    }
};

template <class T>
T LuaRef::As() const {
    lua_State* L = State();
    if (!L) {
        // After disposal a default value is returned where T has one; only a T without a default
        // constructor throws.
        if constexpr (std::is_default_constructible_v<T>) return T{};
        throw LuaError("value of a disposed environment", "");
    }
    StackCheck chk(L);
    Push(L);
    struct Pop {
        lua_State* L;
        ~Pop() { lua_pop(L, 1); }
    } pop{L};
    return Convert<T>::Get(L, -1);
}

template <class R, class... A>
R LuaRef::Call(const A&... args) const {
    // ArgT turns a string literal, whose type is a char array, into std::string, and strips
    // references and const from the rest, so that a matching Convert exists for the call.
    return LuaCallback<R(ArgT<A>...)>{*this}(ArgT<A>(args)...);
}

template <class T, class K>
T LuaTable::Get(const K& key) const {
    lua_State* L = State();
    if (!L) return T{};
    StackCheck chk(L);
    Push(L);
    struct Pop {
        lua_State* L;
        // Two values are on the stack whichever way the lookup goes, because the result takes the
        // place of the key: the table and the value.
        ~Pop() { lua_pop(L, 2); }
    } pop{L};
    Convert<ArgT<K>>::Push(L, ArgT<K>(key));
    // The raw read ignores __index. A reference that is not a table reads like an absent key, and
    // T decides what nil means: an optional is empty, while an integer throws ArgumentError.
    if (lua_istable(L, -2))
        lua_rawget(L, -2);
    else
        lua_pushnil(L), lua_replace(L, -2);
    return Convert<T>::Get(L, -1);
}

template <class K, class V>
void LuaTable::Set(const K& key, const V& value) const {
    lua_State* L = State();
    if (!L) return;
    StackCheck chk(L);
    Push(L);
    // A disposed environment or a value that is not a table makes the call a silent no-op, so the
    // caller is not told that nothing was stored.
    if (!lua_istable(L, -1)) return lua_pop(L, 1);
    Convert<ArgT<K>>::Push(L, ArgT<K>(key));
    // A number that differs from itself is NaN. Both the table and the key are popped before
    // leaving.
    if (lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != lua_tonumber(L, -1)))
        return lua_pop(L, 2);  // nil and NaN keys would raise outside any protected call
    Convert<ArgT<V>>::Push(L, ArgT<V>(value));
    // The raw store does not run __newindex. Storing nil, for example from an empty optional,
    // removes the key.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace binding

#include "binding/engine_convert.h"  // IWYU pragma: export
