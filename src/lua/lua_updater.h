#pragma once
// Forwards the per-frame, late and physics-step calls to the scripts' global Update, LateUpdate and
// FixedUpdate: the scripts' one central update loop.
#include <functional>
#include <memory>

#include "engine/scene/behaviour.h"

namespace binding {
class LuaEnv;
}

class LuaUpdater : public engine::Behaviour {
  public:
    LuaUpdater() { SetTraceName("Lua globals"); }
    std::function<void(float, float)> luaUpdate;
    std::function<void()> luaLateUpdate;
    std::function<void(float)> luaFixedUpdate;

    // Binds the three global functions of `luaEnv` (a missing one, or a value that is not a function,
    // gives null). The callbacks stay bound to that environment until the next Restart or OnInit.
    void Restart(binding::LuaEnv* luaEnv);
    void OnInit(binding::LuaEnv* luaEnv) { Restart(luaEnv); }
    void OnDispose();

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { OnDispose(); }

  protected:
    void ReleaseCallbacks() override { OnDispose(); }

  public:
};
