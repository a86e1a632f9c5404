/*
 * Runs one component's script in a private Lua table and forwards lifecycle calls to the functions
 * the script defines there. Awake calls Init once a path is set; the other calls use the callbacks
 * Init stored and do nothing while those are empty. OnDestroy ends in Release, which drops every
 * reference so that the manager can close an environment it has replaced.
 */
#include "lua/lua_script.h"

#include <stdexcept>

#include "binding/binding.h"
#include "core/logger.h"
#include "engine/base/debug.h"
#include "lua/lua_manager.h"

namespace {

std::function<void()> ScriptFunction(const binding::LuaTable& env, const char* name) {
    binding::LuaRef fn = env.Get<binding::LuaRef>(name);
    if (fn.Type() != LUA_TFUNCTION) return {};
    return binding::LuaCallback<void()>{std::move(fn)};
}

// Calls a copy: the function may replace the callbacks (a script calling Init again) while it runs.
void Call(const std::function<void()>& f) {
    if (auto fn = f) fn();
}

}  // namespace

void LuaScript::Init() {
    luaEnv = LuaManager::Instance()->GetLuaEnv();
    if (!luaEnv || luaEnv->IsDisposed()) throw std::runtime_error("LuaScript: no Lua environment");
    lua_State* L = luaEnv->L();

    binding::LuaTable env = luaEnv->NewTable();
    {
        binding::LuaTable meta = luaEnv->NewTable();
        // Only reads fall through to the globals: a plain x = 1 in the script stays in its own
        // table.
        meta.Set("__index", luaEnv->Global());
        binding::StackCheck chk(L);
        env.Push(L);   // [+1] env
        meta.Push(L);  // [+2] env, meta
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
    }  // the metatable stays attached on the Lua side only
    // Set before the script runs, so an Awake reached from its top-level code does not start Init
    // again.
    scriptEnv = env;

    env.Set("self", std::static_pointer_cast<LuaScript>(SelfRef<LuaScript>().shared()));
    // Later entries win: a repeated name, or one called "self", replaces what was set before.
    for (const Injection& inj : injections) env.Set(inj.name, inj.value.shared());

    // The loader rewrites LuaPath, so the log and the error below show "a/b.lua" for "a.b".
    std::optional<std::string> bytes = LuaManager::CustomLoader(LuaPath);
    engine::Debug::Log("LOAD luaScript:" + LuaPath);
    SetTraceName(LuaPath);
    if (!bytes) throw std::runtime_error("LuaScript: no script for '" + LuaPath + "'");
    luaEnv->DoString(*bytes, "LuaScript", &env);

    // Looked up after the run, since running the chunk defines them; a function the script
    // reassigns later is not picked up.
    luaAwake = ScriptFunction(env, "LuaAwake");
    luaStart = ScriptFunction(env, "LuaStart");
    luaUpdate = ScriptFunction(env, "LuaUpdate");
    luaLateUpdate = ScriptFunction(env, "LuaLateUpdate");
    luaFixUpdate = ScriptFunction(env, "LuaFixedUpdate");
    luaOnEnable = ScriptFunction(env, "LuaOnEnable");
    luaOnDisable = ScriptFunction(env, "LuaOnDisable");
    luaOnDestroy = ScriptFunction(env, "LuaOnDestroy");
}

void LuaScript::Awake() {
    if (LuaPath.empty()) return;
    if (!scriptEnv) Init();
    Call(luaAwake);
}

void LuaScript::OnEnable() {
    Call(luaOnEnable);
}
void LuaScript::Start() {
    Call(luaStart);
}
void LuaScript::Update() {
    Call(luaUpdate);
}
void LuaScript::LateUpdate() {
    Call(luaLateUpdate);
}
void LuaScript::FixedUpdate() {
    Call(luaFixUpdate);
}
void LuaScript::OnDisable() {
    Call(luaOnDisable);
}

void LuaScript::OnDestroy() {
    // The references go even when LuaOnDestroy raises: nothing may keep the environment open afterwards.
    try {
        Call(luaOnDestroy);
    } catch (...) {
        Release();
        throw;
    }
    Release();
}

void LuaScript::Release() {
    if (!scriptEnv) Logger::LogError(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
    luaOnEnable = luaAwake = luaStart = luaUpdate = luaLateUpdate = luaFixUpdate = luaOnDisable =
        luaOnDestroy = nullptr;
    scriptEnv.reset();
    // Goes last, so the callbacks and table are dropped while the environment is still held.
    luaEnv.reset();
}
