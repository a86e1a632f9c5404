#pragma once
// Host objects inside Lua: holders, casts along registered bases, identity, liveness, type tables.
#include <lua.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "binding/class_info.h"

namespace binding {

// Customization point: whether a host object still exists. Calls on a dead object do nothing and give nil;
// CS.IsNull(obj) and obj:IsNull() report it. By default a type with `bool IsNull() const` is asked;
// specialize for other types.
template <class T>
struct Liveness {
    static bool Alive(const T& obj) {
        if constexpr (requires { obj.IsNull(); })
            return !obj.IsNull();
        else if constexpr (requires { obj.IsDestroyed(); })
            return !obj.IsDestroyed();  // engine objects
        else
            return true;
    }
};

// The holder at idx when it is one of ours, else nullptr. (lua_touserdata gives light userdata too, whose
// length is 0.)
inline Holder* ToHolder(lua_State* L, int idx) {
    auto* h = static_cast<Holder*>(lua_touserdata(L, idx));
    return h && lua_rawlen(L, idx) >= sizeof(Holder) && h->magic == kHolderMagic ? h : nullptr;
}
// Pointer to the object as `target` (walking registered bases), nullptr when it is not one.
void* CastHolder(const Holder* h, std::type_index target);
// The same for an object of class ci at p.
void* CastTo(const ClassInfo* ci, void* p, std::type_index target);
bool HolderAlive(const Holder* h);

const ClassInfo* FindClass(lua_State* L, std::type_index t);
const EnumInfo* FindEnum(lua_State* L, std::type_index t);
// A class of the environment by Lua name (see Registry::FindByName), nullptr when none.
const ClassInfo* FindClassByName(lua_State* L, std::string_view name);
// Like FindClass, but an unregistered type is an error (std::logic_error naming the type).
const ClassInfo* RequireClass(lua_State* L, std::type_index t, const char* cppName);
// Name of a registered type for messages, or the C++ name when not registered.
std::string ClassName(lua_State* L, std::type_index t, const char* cppName);

// Pushes a reference object, reusing the userdata already made for the same object and class.
void PushObject(lua_State* L, const ClassInfo* ci, void* ptr, std::shared_ptr<void> owner);
// Pushes a new value userdata with uninitialised storage for ci; returns the holder (ptr still null:
// set it once the value is constructed in *storage).
Holder* NewValueHolder(lua_State* L, const ClassInfo* ci, void** storage);
// For a polymorphic object: the registered class of its dynamic type (derived from ci) and the pointer
// adjusted to it. Returns ci unchanged when the dynamic type is not registered below ci.
const ClassInfo* ResolveDynamic(lua_State* L, const ClassInfo* ci, std::type_index dyn, void** ptr);

// Type tables (CS.X): the class they stand for, or nullptr.
const ClassInfo* TypeOfTable(lua_State* L, int idx);
void PushTypeTable(lua_State* L, const ClassInfo* ci);

// Lua type name of the value at idx for messages ("number", "MRV.MapBlock", "no value").
std::string DescribeArg(lua_State* L, int idx);

}  // namespace binding
