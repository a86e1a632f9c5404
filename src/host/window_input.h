#pragma once
// What a desktop window's events do in the game: keys drive the input reader's axes, buttons and keys;
// the mouse drives its pointer and the engine UI's pointer events (and so the on-screen joystick); while a
// text field has the keyboard, keys edit and type into that one field. Events come from SDL's queue
// (Pump) or from a test (Handle), so the routing runs without a window.
#include <SDL2/SDL.h>

#include <string>

#include "engine/math/vector2.h"

namespace mrv {

// The input reader's name of a key ("LeftArrow", "Space", "A", "LeftShift").
std::string KeyName(SDL_Keycode k);

// Window pixels (y down) -> screen points (y up from the bottom edge).
engine::Vector2 ScreenPoint(int x, int y, int height);

// Whether a text field has the keyboard (the toolkit's focused entry or the engine UI's input field).
bool Typing();

class WindowInput {
  public:
    explicit WindowInput(int height) : height_(height) {}

    // One event; false when it asks to quit (the window closes, or Escape).
    bool Handle(const SDL_Event& e);
    // Every queued event of the window; false when one asks to quit.
    bool Pump();

  private:
    void SetKey(SDL_Keycode k, bool held);
    void ApplyAxes() const;

    int height_;
    bool mouseDown_ = false;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace mrv
