#pragma once
// A world on the virtual clock (0.02 s a frame) with the engine's exports and a clean UI toolkit. Lua
// chunks call CS.Frames(n) to let n frames pass.
#include "kit/input_reader/input.h"
#include "kit/ui_toolkit/toolkit_reset.h"
#include "kit/ui_toolkit/ui_toolkit.h"
#include "support/lua_world_test.h"

class UiToolkitLua : public mrv::test::LuaWorldTest {
  protected:
    UiToolkitLua() : LuaWorldTest(0.02) {
        Reset();
        reg.Function("Frames", [w = &world](int n) {
            for (int i = 0; i < n; ++i) w->Step();
        });
        Install();
        Run("UI = CS.UI; Root = UI.Root.inst; Stage = UI.Stage");
    }
    ~UiToolkitLua() override { Reset(); }
    static void Reset() {
        kit::ui::ResetToolkit();
        kit::ui::Root::inst().SetSize(400, 300);
        kit::Input::ResetAll();
    }
};
