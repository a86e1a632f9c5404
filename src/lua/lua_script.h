#pragma once
// Gives a scene object its own Lua script: the script runs in a private table that reads the global table
// through its metatable, sees the component as `self` and the injected objects by name, and receives the
// component's lifecycle calls as its LuaAwake, LuaStart, ... functions.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/lua_ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

namespace binding {
class LuaEnv;
}

struct Injection {
    std::string name;
    engine::Ref<engine::GameObject> value;
};

class LuaScript : public engine::Behaviour {
  public:
    bool root = false;
    // Module name; rewritten in place to its slash form ("a/b.lua") when the script loads.
    std::string LuaPath;
    std::vector<Injection> injections;

    std::function<void()> luaOnEnable, luaAwake, luaStart, luaUpdate, luaLateUpdate, luaFixUpdate,
        luaOnDisable, luaOnDestroy;
    // The script's private environment; empty until Init, released when the component is destroyed.
    std::optional<binding::LuaTable> scriptEnv;
    std::shared_ptr<binding::LuaEnv> luaEnv;

    // Builds the environment and runs the script. Errors (script missing, Lua error) are thrown to the
    // caller.
    void Init();
    binding::LuaTable Table() const { return scriptEnv.value_or(binding::LuaTable()); }

    // Also public for scripts: after setting LuaPath on a component they added, they call Awake().
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // Destroyed before it woke (an inactive object): its table and functions go all the same.
    void ReleaseCallbacks() override {
        if (scriptEnv) Release();
    }

  private:
    void Release();
};
