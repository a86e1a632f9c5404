#include "kit/input_reader/input.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/scene/world.h"

namespace kit {
namespace {

struct Button {
    bool held = false;
    bool downPending = false;  // pressed, not yet seen by a physics step
    double stepSeen = -1;      // fixed time of the step that took the press
    int downFrame = -1, upFrame = -1;
};

// The reader's state: one per process, like the device it stands for (main thread only).
struct State {
    // The transparent comparator lets the queries look up a string_view without building a string.
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, Button, std::less<>> buttons;
    engine::Vector3 mouse;
};
State& S() {
    static State s;
    return s;
}

int Frame() {
    engine::World* w = engine::World::current();
    return w ? w->time().frameCount : 0;
}
// Input is sampled at the start of a frame: a change shows in the next frame that starts.
int NextFrame() {
    return Frame() + 1;
}

// Creates the button on first use. The queries use find instead, so asking about an unknown name
// adds nothing.
Button& Get(std::string_view name) {
    auto& b = S().buttons;
    auto it = b.find(name);
    if (it == b.end()) it = b.emplace(std::string(name), Button{}).first;
    return it->second;
}

void Down(Button& b) {
    b.downPending = true;
    b.stepSeen = -1;
    b.downFrame = NextFrame();
}

std::string MouseName(int button) {
    return "mouse:" + std::to_string(button);
}

}  // namespace

float Input::GetAxis(std::string_view name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view name, float value) {
    // std::clamp would let a NaN through, as its comparisons are all false.
    if (std::isnan(value)) value = 0;
    S().axes[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::PressButton(std::string_view name) {
    Button& b = Get(name);
    Down(b);
    b.held = false;
    // Down and up fall in the same frame: a press made in frame 10 reports both in frame 11.
    b.upFrame = b.downFrame;
}

void Input::HoldButton(std::string_view name) {
    Button& b = Get(name);
    // Repeating the hold does not start a new press, so a caller may pass the device state every
    // frame and still get one "down".
    if (!b.held) Down(b);
    b.held = true;
}

void Input::ReleaseButton(std::string_view name) {
    Button& b = Get(name);
    if (b.held) b.upFrame = NextFrame();
    b.held = false;
}

bool Input::GetButtonDown(std::string_view name) {
    auto it = S().buttons.find(name);
    if (it == S().buttons.end()) return false;
    Button& b = it->second;
    engine::World* w = engine::World::current();
    if (w && w->time().inFixedStep) {
        double now = w->time().fixedTime;
        // The first query in a step takes the press and stamps it with the step's time. Later
        // queries in that step compare equal; with a stamp of 0.02, the step at 0.04 gets false.
        if (b.downPending) {
            b.downPending = false;
            b.stepSeen = now;
        }
        return b.stepSeen == now;
    }
    return b.downFrame == Frame();
}

bool Input::GetButton(std::string_view name) {
    auto it = S().buttons.find(name);
    // The second test covers PressButton, which leaves held false but still counts as down.
    return it != S().buttons.end() && (it->second.held || GetButtonDown(name));
}

bool Input::GetButtonUp(std::string_view name) {
    auto it = S().buttons.find(name);
    // A button released and held again before the next frame reports no "up".
    return it != S().buttons.end() && it->second.upFrame == Frame() && !it->second.held;
}

void Input::SetKey(std::string_view key, bool held) {
    std::string name = "key:" + std::string(key);
    held ? HoldButton(name) : ReleaseButton(name);
}

void Input::SetMouseButton(int button, bool held) {
    held ? HoldButton(MouseName(button)) : ReleaseButton(MouseName(button));
}
bool Input::GetMouseButton(int button) {
    return GetButton(MouseName(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetButtonDown(MouseName(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetButtonUp(MouseName(button));
}
engine::Vector3 Input::mousePosition() {
    return S().mouse;
}
void Input::SetMousePosition(engine::Vector3 p) {
    S().mouse = p;
}

void Input::ResetAll() {
    S() = State();
}

}  // namespace kit
