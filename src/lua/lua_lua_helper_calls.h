#pragma once
// Calls from LuaHelper's registration into other exported types, through the binding and protected: a
// Lua error on the way becomes a C++ exception (the binding turns it back into a Lua error for the
// script), so no longjmp crosses a C++ frame.
#include <lua.hpp>

#include "binding/binding.h"

class LuaHelper;

namespace luahelper {

// (obj, name, args...) -> obj:name(args...); and (obj, name, value) -> obj[name] = value.
int MethodTrampoline(lua_State* L);
int SetTrampoline(lua_State* L);

// [-0, +nres] obj:method(args...).
template <class O, class... A>
void CallMethod(lua_State* L, int nres, const O& obj, const char* method, const A&... args) {
    lua_pushcfunction(L, MethodTrampoline);
    binding::Convert<O>::Push(L, obj);
    lua_pushstring(L, method);
    (binding::Convert<A>::Push(L, args), ...);
    binding::ProtectedCall(L, static_cast<int>(2 + sizeof...(A)), nres);
}

template <class O, class V>
void SetMember(lua_State* L, const O& obj, const char* name, const V& value) {
    lua_pushcfunction(L, SetTrampoline);
    binding::Convert<O>::Push(L, obj);
    lua_pushstring(L, name);
    binding::Convert<V>::Push(L, value);
    binding::ProtectedCall(L, 3, 0);
}

void RegisterReflection(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b);
void RegisterScreen(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b);
// CS.Sys streams, integer list, enumerator, any-value containers and binding flags (lua_lua_sys.cpp).
void RegisterSys(binding::Registry& r);
// The sentences of Sys.Type and of the containers reflection makes (lua_lua_sys_notes.cpp).
void NoteReflection(binding::Registry& r);
void NoteLuaHelper(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b);

}  // namespace luahelper
