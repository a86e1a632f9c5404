/*
 * Fits root screen-space canvases to the screen and works out which canvas governs an object.
 * Layout runs on Awake, OnEnable and each Update, and on demand through ForceUpdateCanvases, so a
 * changed screen size or scaler setting is picked up without a notification. Nested canvases defer
 * to the outermost enabled one, which is found by walking up the parents with Of. The root's scale
 * comes from an enabled CanvasScaler on the same object, or is 1.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::Awake() {
    RectTransform::Ensure(go_);
    Layout();
}
void Canvas::OnEnable() {
    Layout();
}
void Canvas::Update() {
    Layout();
}

// A disabled canvas is passed over and the walk goes on upwards. The result is empty when go is
// null or no enabled canvas is found.
Ref<Canvas> Canvas::Of(GameObject* go) {
    for (GameObject* g = go; !IsNull(g);) {
        if (auto c = g->GetComponent<Canvas>())
            if (c->enabled()) return c;
        Transform* p = g->transformPtr()->parentPtr();
        g = p ? p->gameObjectPtr() : nullptr;
    }
    return {};
}

bool Canvas::isRootCanvas() const {
    if (IsDestroyed() || !go_) return false;
    Transform* p = go_->transformPtr()->parentPtr();
    // The search starts at the parent, since Of would otherwise find this canvas itself. A nested
    // canvas thus becomes a root while those above it are disabled.
    return !p || !Of(p->gameObjectPtr());
}

Ref<Canvas> Canvas::rootCanvas() const {
    if (IsDestroyed() || !go_) return {};
    Ref<Canvas> root = const_cast<Canvas*>(this)->SelfRef<Canvas>();
    for (;;) {
        Transform* p = root->go_->transformPtr()->parentPtr();
        Ref<Canvas> up = p ? Of(p->gameObjectPtr()) : Ref<Canvas>();
        if (!up) return root;
        root = up;
    }
}

int Canvas::effectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    auto r = rootCanvas();
    return r ? r->sortingOrder : sortingOrder;
}

float Canvas::scaleFactor() const {
    if (IsDestroyed() || !go_) return 1;
    if (!isRootCanvas()) {
        auto r = rootCanvas();
        // Recurses one level only, because the canvas asked is itself a root.
        return r ? r->scaleFactor() : 1;
    }
    auto s = go_->GetComponent<CanvasScaler>();
    if (!s || !s->enabled() || renderMode == RenderMode::WorldSpace) return 1;
    float f = s->ComputeScale(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return f > 0 ? f : 1;  // a zero or negative factor would fold the canvas up: laid out at 1 instead
}

void Canvas::Layout() {
    if (IsDestroyed() || !go_ || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    auto rt = RectTransform::Ensure(go_);
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = scaleFactor();
    Transform* t = go_->transformPtr();
    t->SetLocalScale({s, s, 1});
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // On a 1920 by 1080 screen with a scale of 2 the size is 960 by 540, which the local scale
    // brings back to full screen around the centre (960, 540). scaleFactor never returns zero, so
    // the division holds.
    rt->SetSizeDelta({w / s, h / s});
    t->SetLocalPosition({w / 2, h / 2, 0});
}

void Canvas::ForceUpdateCanvases() {
    for (auto& c : FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) c->Layout();
}

// With an 800 by 600 reference and a 1600 by 600 screen the axis ratios are 2 and 1: Expand gives
// 1, Shrink gives 2, and a match of 0.5 gives about 1.41.
float CanvasScaler::ComputeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Keeps zero out of the divisions and out of the logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        default:
            break;
    }
    // Interpolates in log space so that matching half way between a 2x and a 0.5x axis gives 1.
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(sx), lh = std::log2(sy);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

// Applies the scaler's factor at once, without waiting for the canvas's next Update.
void CanvasScaler::Awake() {
    if (auto c = go_ ? go_->GetComponent<Canvas>() : Ref<Canvas>()) c->Layout();
}

}  // namespace engine
