#pragma once
// Touches and the mouse, fed to the widgets: a touch begin goes to the widget under it (bubbling), its
// moves and end to the widgets that captured it (or again from where it began), and a release over the
// widget it began on is a click. Hover changes send roll-over and roll-out along the widgets entered and
// left. Poll() takes the engine's mouse; tests and scripts may call the touch entries directly.
#include <memory>

#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class StageInput {
  public:
    static void TouchBegin(float x, float y, int touchId = 0, int button = 0);
    static void TouchMove(float x, float y, int touchId = 0);
    static void TouchEnd(float x, float y, int touchId = 0);
    // The pointer moved without a touch held (mouse hover).
    static void Hover(float x, float y);
    static bool isTouchDown(int touchId = 0);
    static engine::Vector2 touchPosition() { return last_; }
    // The widget under the pointer when it last moved or touched.
    static std::shared_ptr<UIObject> hovered();
    static void Poll();
    static void Reset();

  private:
    static engine::Vector2 last_;
};

}  // namespace kit::ui
