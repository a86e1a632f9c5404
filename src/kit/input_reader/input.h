#pragma once
// The keyboard, gamepad and mouse reader. Without a device the state is what tests, scripts or the
// desktop window put in: axes by value, buttons and keys pressed or held, the mouse position and buttons.
//
// Changes are sampled at the start of a frame: a press counts as "down" in the next frame that starts and
// in the first physics step after the press (all components asking in that step see it), so a press
// between two steps is seen by exactly one step.
#include <string>
#include <string_view>

#include "engine/math/vector3.h"

namespace kit {

class Input {
  public:
    // The names the host's devices write and the game's controllers read.
    static constexpr std::string_view kHorizontal = "Horizontal";  // left -1 .. right 1
    static constexpr std::string_view kVertical = "Vertical";      // down -1 .. up 1
    static constexpr std::string_view kScrollWheel = "Mouse ScrollWheel";
    static constexpr std::string_view kJump = "Jump";

    // The axis value in [-1, 1] (0 for an axis never set).
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static void SetAxis(std::string_view name, float value);

    // A button press: down in the next frame and the next physics step, not held afterwards.
    static void PressButton(std::string_view name);
    // Held from now until ReleaseButton (down on the first frame / step, like a press).
    static void HoldButton(std::string_view name);
    static void ReleaseButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Keys by name ("W", "LeftShift"), same rules as buttons.
    static void SetKey(std::string_view key, bool held);
    static bool GetKey(std::string_view key) { return GetButton("key:" + std::string(key)); }
    static bool GetKeyDown(std::string_view key) { return GetButtonDown("key:" + std::string(key)); }

    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    static void SetMouseButton(int button, bool held);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static engine::Vector3 mousePosition();
    static void SetMousePosition(engine::Vector3 p);

    // Forgets every axis, button, key and the mouse (tests, restarts).
    static void ResetAll();
};

}  // namespace kit
