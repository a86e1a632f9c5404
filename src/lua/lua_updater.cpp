#include "lua/lua_updater.h"

#include "binding/binding.h"
#include "engine/frame/time.h"

namespace {

// The global `name` as a callback, or null when it is not a function.
template <class Sig>
std::function<Sig> GlobalFunction(const binding::LuaTable& globals, const char* name) {
    binding::LuaRef fn = globals.Get<binding::LuaRef>(name);
    if (fn.Type() != LUA_TFUNCTION) return {};
    return binding::LuaCallback<Sig>{std::move(fn)};
}

}  // namespace

void LuaUpdater::Restart(binding::LuaEnv* luaEnv) {
    OnDispose();
    if (!luaEnv || luaEnv->IsDisposed()) return;
    binding::LuaTable globals = luaEnv->Global();
    luaUpdate = GlobalFunction<void(float, float)>(globals, "Update");
    luaLateUpdate = GlobalFunction<void()>(globals, "LateUpdate");
    luaFixedUpdate = GlobalFunction<void(float)>(globals, "FixedUpdate");
}

void LuaUpdater::OnDispose() {
    luaUpdate = nullptr;
    luaLateUpdate = nullptr;
    luaFixedUpdate = nullptr;
}

// Errors raised by the scripts reach the engine, which logs them and calls again next frame. Each call
// runs on a copy: the script may rebind (OnInit) from inside it.
void LuaUpdater::Update() {
    if (auto fn = luaUpdate) fn(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void LuaUpdater::LateUpdate() {
    if (auto fn = luaLateUpdate) fn();
}

void LuaUpdater::FixedUpdate() {
    if (auto fn = luaFixedUpdate) fn(engine::Time::fixedDeltaTime());
}
