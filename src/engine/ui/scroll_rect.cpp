/*
 * Moves a content rectangle within a view, with drags, wheel steps and the position setters all
 * ending in MoveContent. That method limits the offset in world space, converts it to the content
 * parent's units and writes the anchored position. NotifyIfMoved compares the result with the last
 * recorded state and raises the event; LateUpdate repeats the check to catch moves made elsewhere.
 * The first check only records a starting state.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ScrollRect::Awake() {
    RectTransform::Ensure(go_);
}

RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    auto r = GetComponent<RectTransform>();
    return r.get();
}

float ScrollRect::WorldScale() const {
    if (!content) return 1;
    Transform* p = content->gameObjectPtr() ? content->gameObjectPtr()->transformPtr()->parentPtr() : nullptr;
    float s = p ? p->lossyScale().x : 1;
    // The result is used as a divisor, so a zero scale is replaced by 1. The x scale serves both
    // axes.
    return s == 0 ? 1 : s;
}

bool ScrollRect::Bounds(Rect& c, Rect& v) const {
    RectTransform* view = viewRect();
    if (!content || !view || view->IsDestroyed()) return false;
    c = content->worldRect();
    v = view->worldRect();
    return true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return {};
    auto axis = [](float cmin, float csize, float vmin, float vsize) {
        // Content that fits leaves no range to divide by, so the answer is just 0 or 1. Otherwise,
        // content starting at -50 and 300 wide in a view from 0 to 100 gives 50 / 200 = 0.25.
        if (csize <= vsize + 1e-4f) return vmin > cmin + 1e-4f ? 1.0f : 0.0f;
        return (vmin - cmin) / (csize - vsize);
    };
    return {axis(c.x, c.width, v.x, v.width), axis(c.y, c.height, v.y, v.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    float dx = 0, dy = 0;
    // The inverse of normalizedPosition: in that example 0.5 puts the content's edge at -100, so
    // dx is -50. An axis on which the content fits is left alone.
    if (c.width > v.width) dx = (v.x - p.x * (c.width - v.width)) - c.x;
    if (c.height > v.height) dy = (v.y - p.y * (c.height - v.height)) - c.y;
    MoveContent({dx, dy}, false);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::MoveContent(Vector2 d, bool byUser) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    if (!hasPrev_) NotifyIfMoved();  // records where the content was, so this move is reported
    if (byUser && !horizontal) d.x = 0;
    if (byUser && !vertical) d.y = 0;
    if (movementType != MovementType::Unrestricted) {
        // Keeps the view inside the content (or the content inside the view when it is smaller).
        auto clamp = [](float delta, float cmin, float csize, float vmin, float vsize) {
            float lo = vmin + vsize - csize, hi = vmin;  // allowed range of the content's min edge
            // Content 300 wide in a view from 0 to 100 may start between -200 and 0. At 60 wide
            // the limits come out as 40 and 0 and are swapped, since std::clamp needs them in
            // order.
            if (lo > hi) std::swap(lo, hi);
            return std::clamp(cmin + delta, lo, hi) - cmin;
        };
        d.x = clamp(d.x, c.x, c.width, v.x, v.width);
        d.y = clamp(d.y, c.y, c.height, v.y, v.height);
    }
    float s = WorldScale();
    content->SetAnchoredPosition(content->anchoredPosition() + Vector2(d.x / s, d.y / s));
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    if (!content) return;
    Vector2 a = content->anchoredPosition();
    Vector2 n = normalizedPosition();
    // The normalised position is compared too, because resizing the content or the view can change
    // it while the anchored position stays the same.
    bool moved = !hasPrev_ || !(a == prevAnchored_) || !(n == prevNormalized_);
    prevAnchored_ = a;
    prevNormalized_ = n;
    bool first = !hasPrev_;
    // The new state is stored before the event runs, so a listener that moves the content again is
    // compared with current values.
    hasPrev_ = true;
    if (moved && !first) onValueChanged.Invoke(n);
}

void ScrollRect::LateUpdate() {
    NotifyIfMoved();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled()) return;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled()) return;
    MoveContent(e.delta, true);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // Doesn't ask whether the component is enabled, so a drag still ends if it was disabled
    // midway.
    if (e.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // wheel up moves the content down
    if (vertical && !horizontal) {
        // A vertical-only view also takes sideways scrolling when that is stronger: (3, 1) becomes
        // a y step of 3.
        if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
        d.x = 0;
    }
    // MoveContent divides by the same scale, so one wheel unit moves the content by
    // scrollSensitivity in its parent's units.
    MoveContent(d * (scrollSensitivity * WorldScale()), true);
}

}  // namespace engine
