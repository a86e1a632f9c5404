#pragma once
// A world on the virtual clock (0.02 s a frame) with the engine's exports and a clean UI toolkit. Lua
// chunks call CS.Frames(n) to let n frames pass.
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "engine/world.h"
#include "engine_lua/lua_engine.h"
#include "kit/input_reader/input.h"
#include "kit/ui_toolkit/ui_toolkit.h"

class UiToolkitLua : public ::testing::Test {
  protected:
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        o.frameDelta = 0.02;
        return o;
    }
    UiToolkitLua() {
        Reset();
        world.RegisterScene(0, "Test", [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
        reg.Function("Frames", [w = &world](int n) {
            for (int i = 0; i < n; ++i) w->Step();
        });
        env.Install(reg);
        Run("UI = CS.UI; Root = UI.Root.inst; Stage = UI.Stage");
    }
    ~UiToolkitLua() override { Reset(); }
    static void Reset() {
        using namespace kit::ui;
        Root::inst().HidePopup();
        Root::inst().RemoveChildren(0, -1, true);
        Root::inst().SetSize(400, 300);
        Package::RemoveAllPackages();
        Tween::KillAll();
        Timers::inst().Clear();
        StageInput::Reset();
        kit::Input::ResetAll();
    }
    void Run(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    std::string ErrorOf(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            return e.message();
        }
        return "(no error)";
    }
    engine::World world{Opts()};
    binding::Registry reg;
    binding::LuaEnv env;
};
