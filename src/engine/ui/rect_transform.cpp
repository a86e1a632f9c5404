/*
 * Works out a UI rectangle from its parent's rectangle, its own anchors, pivot and size delta, and
 * converts between the object's local position and the anchored position. No result is cached: a
 * size query climbs the chain of parent rectangles each time, so a parent's new size shows at once
 * below it. Changes to anchors, pivot and size run through Change, which notes the anchored
 * positions of the subtree first and writes them back afterwards. The offset and inset setters
 * then place the rectangle as a last step.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

Ref<RectTransform> RectTransform::Ensure(GameObject* go) {
    if (IsNull(go)) return {};
    if (auto r = go->GetComponent<RectTransform>()) return r;
    return go->AddComponent<RectTransform>();
}

// Looks at the direct parent only. A parent object without a rectangle ends the chain, and
// ParentRect then falls back to a default Rect.
RectTransform* RectTransform::parentRect() const {
    if (IsDestroyed() || !go_) return nullptr;
    Transform* p = go_->transformPtr()->parentPtr();
    if (!p || !p->gameObjectPtr()) return nullptr;
    return p->gameObjectPtr()->GetComponent<RectTransform>().get();
}

Rect RectTransform::ParentRect() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect();
}

// The reference point lies between the anchors at the pivot's fraction. With anchors 0 and 1,
// pivot 0.25 and a parent spanning x -100 to 100, ax is 0.25 and the point is at -50.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    // The anchor span takes its share of the parent and the size delta is added. Anchors 0 to 1 in
    // a parent 200 wide with a delta of -20 give 180; with pivot 0.5 the rectangle starts at x
    // -90.
    float w = (anchorMax_.x - anchorMin_.x) * pr.width + sizeDelta_.x;
    float h = (anchorMax_.y - anchorMin_.y) * pr.height + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Vector2 RectTransform::anchoredPosition() const {
    if (IsDestroyed() || !go_) return {};
    Vector3 lp = go_->transformPtr()->localPosition();
    // The parent's rectangle is relative to the parent's pivot, as the local position is, so the
    // two subtract directly.
    Vector2 ref = AnchorReference(ParentRect());
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    if (IsDestroyed() || !go_) return;
    Transform* t = go_->transformPtr();
    Vector2 ref = AnchorReference(ParentRect());
    Vector3 lp = t->localPosition();
    t->SetLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
}

namespace {
// Every rectangle of the subtree below `t` with its anchored position.
void Snapshot(Transform* t, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    for (Transform* c : t->children()) {
        GameObject* g = c->gameObjectPtr();
        if (!g) continue;
        // An object without a rectangle is not recorded, but the walk still goes on through its
        // children.
        if (auto r = g->GetComponent<RectTransform>()) out.emplace_back(r.get(), r->anchoredPosition());
        Snapshot(c, out);
    }
}
}  // namespace

template <class F>
void RectTransform::Change(F&& f) {
    if (IsDestroyed() || !go_) {
        // Without a live object there are no positions to keep, yet the new value is still stored.
        f();
        return;
    }
    // Sizes of descendants may follow this one (stretching anchors), so the whole subtree is kept.
    std::vector<std::pair<RectTransform*, Vector2>> kept{{this, anchoredPosition()}};
    Snapshot(go_->transformPtr(), kept);
    f();
    // Restoring moves the local positions. If a parent with pivot 0.5 widens from 100 to 200, a
    // child anchored to its left edge at 10 goes from local x -40 to -90. Sizes don't depend on
    // positions, so the order of the list doesn't matter. It holds raw pointers, so f must not
    // destroy anything in the subtree.
    for (auto& [r, a] : kept) r->SetAnchoredPosition(a);
}

// An unchanged value moves nothing: no walk over the subtree (canvases set theirs every frame).
void RectTransform::SetAnchorMin(Vector2 v) {
    if (v.x == anchorMin_.x && v.y == anchorMin_.y) return;
    Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v.x == anchorMax_.x && v.y == anchorMax_.y) return;
    Change([&] { anchorMax_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
    if (v.x == pivot_.x && v.y == pivot_.y) return;
    Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v.x == sizeDelta_.x && v.y == sizeDelta_.y) return;
    Change([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2(sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2(sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y));
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 off = v - offsetMin();
    Vector2 size = sizeDelta_ - off;
    Vector2 pos = anchoredPosition() + Vector2(off.x * (1 - pivot_.x), off.y * (1 - pivot_.y));
    SetSizeDelta(size);
    SetAnchoredPosition(pos);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    Vector2 size = sizeDelta_ + off;
    Vector2 pos = anchoredPosition() + Vector2(off.x * pivot_.x, off.y * pivot_.y);
    SetSizeDelta(size);
    SetAnchoredPosition(pos);
}

// Solves the size formula of rect() for the delta. The anchored position is kept, so the rectangle
// grows or shrinks around its pivot.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    Vector2 sd = sizeDelta_;
    if (axis == Axis::Horizontal)
        sd.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    // Both anchors of the axis collapse onto the chosen edge, so the size delta becomes the full
    // size there. The other axis keeps its values.
    float a = end ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, pos = anchoredPosition();
    (axis == 0 ? amin.x : amin.y) = a;
    (axis == 0 ? amax.x : amax.y) = a;
    (axis == 0 ? sd.x : sd.y) = size;
    float pv = axis == 0 ? pivot_.x : pivot_.y;
    // Measured from the edge to the pivot. Top with inset 10, size 30 and pivot 0.5 gives -25, so
    // the rectangle spans 40 to 10 below the edge.
    float p = end ? -inset - size * (1 - pv) : inset + size * pv;
    (axis == 0 ? pos.x : pos.y) = p;
    Change([&] {
        anchorMin_ = amin;
        anchorMax_ = amax;
        sizeDelta_ = sd;
    });
    // Must follow Change, which has just put the old anchored position back.
    SetAnchoredPosition(pos);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    if (IsDestroyed() || !go_) return c;
    Transform* t = go_->transformPtr();
    for (auto& p : c) p = t->TransformPoint(p);
    return c;
}

Rect RectTransform::worldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // A rotated or mirrored transform can make any corner the outermost, so all four are compared.
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
