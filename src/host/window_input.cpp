/*
 * Turns SDL events into input reader state and engine UI pointer events, and sends typing to the
 * one field that has the keyboard. Pump drains SDL's queue into Handle, which routes each event by
 * type; key presses go either to EditKey or to SetKey, depending on Typing. The held direction
 * flags and the mouse state live in WindowInput, while focus is asked of the two UI systems on
 * each event.
 */
#include "host/window_input.h"

#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "kit/input_reader/input.h"
#include "kit/ui_toolkit/stage_input.h"

namespace mrv {

namespace {

// The engine UI's input field that has the keyboard, if any.
engine::Ref<engine::InputField> FocusedField() {
    auto es = engine::EventSystem::current();
    auto selected = es ? es->currentSelectedGameObject() : engine::Ref<engine::GameObject>();
    auto field = selected ? selected->GetComponent<engine::InputField>() : engine::Ref<engine::InputField>();
    // A field that is selected but not focused does not count, so keys then still drive the game.
    return field && field->isFocused() ? field : engine::Ref<engine::InputField>();
}

// Text that arrives while neither UI has a focused field is dropped.
void TypeText(const char* text) {
    if (kit::ui::StageInput::focus())
        kit::ui::StageInput::TypeText(text);
    else if (FocusedField())
        engine::EventSystem::current()->TypeText(text);
}

// Editing keys for the field that has the keyboard.
void EditKey(SDL_Keycode k) {
    bool back = k == SDLK_BACKSPACE, enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
    if (!back && !enter) return;
    if (kit::ui::StageInput::focus()) {
        kit::ui::StageInput::KeyDown(back ? "Backspace" : "Return");
    } else if (FocusedField()) {
        auto es = engine::EventSystem::current();
        // The engine UI takes Backspace as the character \b in its text stream, while Enter
        // submits the field.
        back ? es->TypeText("\b") : es->Submit();
    }
}

}  // namespace

std::string KeyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT:
            return "LeftArrow";
        case SDLK_RIGHT:
            return "RightArrow";
        case SDLK_UP:
            return "UpArrow";
        case SDLK_DOWN:
            return "DownArrow";
        default:
            break;
    }
    // SDL puts spaces in some names, which are removed here: "Left Shift" becomes "LeftShift". The
    // arrows are handled above because SDL calls them just "Left" or "Up".
    std::string s;
    for (char c : std::string(SDL_GetKeyName(k)))
        if (c != ' ') s += c;
    return s;
}

engine::Vector2 ScreenPoint(int x, int y, int height) {
    // The -1 keeps the result within the rows: with height 720, y 0 becomes 719 and y 719 becomes
    // 0.
    return {static_cast<float>(x), static_cast<float>(height - 1 - y)};
}

// The toolkit's focused entry comes first, so one text never lands in two fields.
bool Typing() {
    return kit::ui::StageInput::focus() || FocusedField();
}

void WindowInput::ApplyAxes() const {
    // Opposite keys cancel: right alone gives 1, left alone -1, both 0.
    kit::Input::SetAxis(kit::Input::kHorizontal, (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f));
    kit::Input::SetAxis(kit::Input::kVertical, (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f));
}

void WindowInput::SetKey(SDL_Keycode k, bool held) {
    if (k == SDLK_LEFT || k == SDLK_a) left_ = held;
    if (k == SDLK_RIGHT || k == SDLK_d) right_ = held;
    if (k == SDLK_UP || k == SDLK_w) up_ = held;
    if (k == SDLK_DOWN || k == SDLK_s) down_ = held;
    if (k == SDLK_SPACE)
        held ? kit::Input::HoldButton(kit::Input::kJump) : kit::Input::ReleaseButton(kit::Input::kJump);
    // Space therefore sets both the jump button above and the key named "Space".
    kit::Input::SetKey(KeyName(k), held);
    ApplyAxes();
}

bool WindowInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            // Tested before Typing, so Escape quits even while a field has the keyboard.
            if (e.key.keysym.sym == SDLK_ESCAPE) return false;
            if (Typing()) {
                EditKey(e.key.keysym.sym);
                break;
            }
            // Auto-repeat is ignored here, so a held key is pressed once; EditKey above does get
            // repeats, so holding Backspace keeps deleting.
            if (!e.key.repeat) SetKey(e.key.keysym.sym, true);
            break;
        case SDL_TEXTINPUT:
            TypeText(e.text.text);
            break;
        case SDL_KEYUP:
            // Releases are passed on even while typing. A direction held when a field took the
            // keyboard would otherwise stay held.
            SetKey(e.key.keysym.sym, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int button =
                e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
            engine::Vector2 p = ScreenPoint(e.button.x, e.button.y, height_);
            kit::Input::SetMousePosition({p.x, p.y, 0});
            kit::Input::SetMouseButton(button, down);
            // Only the left button reaches the engine UI; the others stop at the input reader.
            if (button == 0)
                if (auto es = engine::EventSystem::current()) {
                    down ? es->PointerDown(p) : es->PointerUp(p);
                    mouseDown_ = down;
                }
            break;
        }
        case SDL_MOUSEMOTION: {
            engine::Vector2 p = ScreenPoint(e.motion.x, e.motion.y, height_);
            kit::Input::SetMousePosition({p.x, p.y, 0});
            // The engine UI hears of moves only during a left press it was told about, so it sees
            // drags but no hovering.
            if (mouseDown_)
                if (auto es = engine::EventSystem::current()) es->PointerMove(p);
            break;
        }
        default:
            break;
    }
    return true;
}

bool WindowInput::Pump() {
    SDL_Event e;
    // A quit event ends the loop at once and leaves later events in the queue.
    while (SDL_PollEvent(&e))
        if (!Handle(e)) return false;
    return true;
}

}  // namespace mrv
