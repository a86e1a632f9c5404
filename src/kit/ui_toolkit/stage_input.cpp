/*
 * Turns pointer positions and keys into widget events, with all tracking state in one static
 * record: touches by id, the hovered widget, the focused entry and the last mouse sample. A touch
 * begin hit-tests the root, bubbles its event and then stores the captures that handlers left on
 * that event; moves and the end find that record by id, and without one they send no touch event.
 * Widgets are held weakly between calls, so this state keeps none of them alive and each use has
 * to lock the pointer first.
 */
#include "kit/ui_toolkit/stage_input.h"

#include <algorithm>
#include <map>

#include "engine/app/application.h"
#include "kit/input_reader/input.h"
#include "kit/ui_toolkit/root.h"
#include "kit/ui_toolkit/text_view.h"

namespace kit::ui {
namespace {

// The button is stored here because moves and ends arrive without one, yet their events must carry
// it.
struct Touch {
    std::weak_ptr<UIObject> began;
    std::vector<std::weak_ptr<EventSource>> captures;
    int button = 0;
};

struct State {
    std::map<int, Touch> touches;
    std::weak_ptr<UIObject> hovered;
    std::weak_ptr<TextEntry> focus;
    bool mouseDown = false;
    engine::Vector2 mouse{-1, -1};
};

State& S() {
    static State s;
    return s;
}

// A touch over no widget counts as a hit on the root, so empty screen still has a target. The
// shared pointer keeps the hit widget alive while handlers run.
std::shared_ptr<UIObject> Hit(float x, float y) {
    Root& root = Root::inst();
    UIObject* hit = root.HitTest({x, y});
    if (!hit) hit = &root;
    return std::static_pointer_cast<UIObject>(hit->weak_from_this().lock());
}

std::shared_ptr<EventInfo> Make(const char* type, UIObject* at, float x, float y, int id, int button) {
    auto ctx = MakeEvent(type, at);
    ctx->input.x = x, ctx->input.y = y, ctx->input.touchId = id, ctx->input.button = button;
    ctx->input.clickCount = 1;
    return ctx;
}

// Captured widgets get the event directly; without captures it bubbles from where the touch began.
void SendToTouch(Touch& t, const char* type, float x, float y, int id) {
    auto began = t.began.lock();
    auto ctx = Make(type, began.get(), x, y, id, t.button);
    // The captures are locked before the first dispatch, so a handler that drops a widget cannot
    // destroy one still waiting in this loop. Captures that have all died count as none, and the
    // event bubbles instead.
    std::vector<std::shared_ptr<EventSource>> caps;
    for (auto& w : t.captures)
        if (auto c = w.lock()) caps.push_back(c);
    if (caps.empty()) {
        if (began) began->BubbleEvent(ctx);
        return;
    }
    for (auto& c : caps) {
        c->DispatchEvent(ctx);
        if (ctx->isPropagationStopped()) break;
    }
}

std::vector<UIObject*> Chain(UIObject* o) {
    std::vector<UIObject*> out;
    for (; o; o = o->parent()) out.push_back(o);
    return out;
}

void UpdateHover(float x, float y) {
    auto now = Hit(x, y);
    auto before = S().hovered.lock();
    if (now == before) return;
    // Stored before the events go out, so a handler asking for the hovered widget already gets the
    // new one.
    S().hovered = now;
    // Only the difference between the two parent chains hears anything: going from A to its
    // sibling B, A gets the roll-out and B the roll-over, while their shared parents get neither.
    auto oldChain = Chain(before.get()), newChain = Chain(now.get());
    for (UIObject* o : oldChain)
        if (std::find(newChain.begin(), newChain.end(), o) == newChain.end()) o->DispatchEvent("onRollOut");
    // Walked backwards so that the outermost widget entered hears its roll-over first.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (std::find(oldChain.begin(), oldChain.end(), *it) == oldChain.end())
            (*it)->DispatchEvent("onRollOver");
}

}  // namespace

engine::Vector2 StageInput::last_{0, 0};

void StageInput::TouchBegin(float x, float y, int id, int button) {
    last_ = {x, y};
    auto hit = Hit(x, y);
    Root::inst().CheckPopups(hit.get());
    hit = Hit(x, y);  // a closed popup may have uncovered another widget
    UpdateHover(x, y);
    // A touch outside the focused entry takes its focus; a touch on an entry focuses it (its own handler).
    if (auto f = focus()) {
        bool inside = false;
        for (UIObject* o = hit.get(); o && !inside; o = o->parent()) inside = o == f.get();
        if (!inside) SetFocus(nullptr);
    }
    Touch t;
    t.began = hit;
    t.button = button;
    auto ctx = Make("onTouchBegin", hit.get(), x, y, id, button);
    hit->BubbleEvent(ctx);
    // Read after bubbling, since handlers add their captures during it.
    t.captures = ctx->captures;
    S().touches[id] = std::move(t);
}

void StageInput::TouchMove(float x, float y, int id) {
    last_ = {x, y};
    UpdateHover(x, y);
    auto it = S().touches.find(id);
    if (it == S().touches.end()) return;
    SendToTouch(it->second, "onTouchMove", x, y, id);
}

void StageInput::TouchEnd(float x, float y, int id) {
    last_ = {x, y};
    auto it = S().touches.find(id);
    if (it == S().touches.end()) return;
    // The record is taken out before any handler runs, so the touch already counts as up, and a
    // handler that begins a touch with the same id keeps its new record.
    Touch t = std::move(it->second);
    S().touches.erase(it);
    SendToTouch(t, "onTouchEnd", x, y, id);
    auto began = t.began.lock();
    if (!began || began->isDisposed()) return;
    // A click: released over the widget the touch began on (or over one of its children).
    auto end = Hit(x, y);
    bool over = false;
    for (UIObject* o = end.get(); o && !over; o = o->parent()) over = o == began.get();
    if (!over) return;
    began->BubbleEvent(Make(t.button == 1 ? "onRightClick" : "onClick", began.get(), x, y, id, t.button));
}

void StageInput::Hover(float x, float y) {
    last_ = {x, y};
    UpdateHover(x, y);
}

bool StageInput::isTouchDown(int id) {
    return S().touches.count(id) != 0;
}

std::shared_ptr<UIObject> StageInput::hovered() {
    return S().hovered.lock();
}

void StageInput::Poll() {
    engine::Vector3 m = kit::Input::mousePosition();
    // The mouse's y is flipped to count from the top: at a screen height of 720, a y of 700
    // becomes 20.
    engine::Vector2 p{m.x, static_cast<float>(engine::Screen::height()) - m.y};
    bool down = kit::Input::GetMouseButton(0);
    State& s = S();
    bool moved = p.x != s.mouse.x || p.y != s.mouse.y;
    s.mouse = p;
    if (down && !s.mouseDown) {
        s.mouseDown = true;
        TouchBegin(p.x, p.y);
    } else if (!down && s.mouseDown) {
        s.mouseDown = false;
        // The last movement is sent before the release, so a drag reaches its final position
        // before it ends.
        if (moved) TouchMove(p.x, p.y);
        TouchEnd(p.x, p.y);
    } else if (moved) {
        if (down)
            TouchMove(p.x, p.y);
        else
            Hover(p.x, p.y);
    }
}

void StageInput::Reset() {
    // Everything is dropped silently: no touch end, roll-out or onFocusOut is sent.
    S() = State{};
}

std::shared_ptr<TextEntry> StageInput::focus() {
    auto f = S().focus.lock();
    return f && !f->isDisposed() ? f : nullptr;
}

void StageInput::SetFocus(const std::shared_ptr<TextEntry>& entry) {
    auto before = focus();
    if (before == entry) return;
    // Changed before the events, so handlers of both see the new focus.
    S().focus = entry;
    if (before) before->DispatchEvent("onFocusOut");
    if (entry) entry->DispatchEvent("onFocusIn");
}

void StageInput::TypeText(const std::string& text) {
    if (auto f = focus()) f->InsertText(text);
}

bool StageInput::KeyDown(const std::string& key) {
    auto f = focus();
    if (!f) return false;
    if (key == "Backspace") {
        f->DeleteBackward();
        return true;
    }
    if (key == "Return" || key == "Enter") {
        f->Submit();
        return true;
    }
    return false;
}

}  // namespace kit::ui
