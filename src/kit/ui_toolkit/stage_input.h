#pragma once
// Touches and the mouse, fed to the widgets: a touch begin goes to the widget under it (bubbling), its
// moves and end to the widgets that captured it (or again from where it began), and a release over the
// widget it began on is a click. Hover changes send roll-over and roll-out along the widgets entered and
// left. Poll() takes the engine's mouse; tests and scripts may call the touch entries directly. Typed
// text and editing keys go to the one focused text entry; a touch anywhere else takes the focus away.
#include <memory>
#include <string>

#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class TextEntry;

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

    // The text entry that takes typed text (null when none has the focus).
    static std::shared_ptr<TextEntry> focus();
    // Moves the focus (null: none); the entry losing it hears onFocusOut, the one gaining it onFocusIn.
    static void SetFocus(const std::shared_ptr<TextEntry>& entry);
    // Typed text for the focused entry (its filter and limit apply).
    static void TypeText(const std::string& text);
    // An editing key for the focused entry: "Backspace" deletes, "Return" submits. Returns whether an
    // entry took it.
    static bool KeyDown(const std::string& key);

  private:
    static engine::Vector2 last_;
};

}  // namespace kit::ui
