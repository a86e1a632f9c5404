/*
 * Fits rectangles to the canvas scaler's rectangle once, at start. Both Start methods first call
 * Measure and leave the object untouched when it fails, then pass the new width and height to
 * SetSize. Nothing here runs again when the canvas changes size later.
 */
#include "ui/layout/rect_adapters.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

// The object's rectangle and the size of the scaler's rectangle; false when either is missing or empty.
bool Measure(const engine::Behaviour& b, engine::Ref<engine::RectTransform>& rect, float& cw, float& ch) {
    rect = b.GetComponent<engine::RectTransform>();
    auto scaler = b.GetComponentInParent<engine::CanvasScaler>();
    if (!rect || !scaler) return false;
    auto sr = scaler->GetComponent<engine::RectTransform>();
    if (!sr) return false;
    auto r = sr->rect();
    cw = r.width;
    ch = r.height;
    return cw > 0 && ch > 0;
}

void SetSize(engine::RectTransform& r, float w, float h) {
    r.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
    r.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
}

}  // namespace

void RectFullScreen::Start() {
    engine::Ref<engine::RectTransform> rect;
    float cw = 0, ch = 0;
    if (!Measure(*this, rect, cw, ch)) return;
    auto r = rect->rect();
    float w = r.width, h = r.height;
    if (!(w > 0) || !(h > 0)) return;  // no aspect ratio to keep
    // The wider shape takes the canvas height: 200 x 100 on a 1000 x 750 canvas becomes 1500 x
    // 750.
    if (w / h > cw / ch)
        SetSize(*rect, ch * w / h, ch);
    else
        SetSize(*rect, cw, cw * h / w);
}

void RectAutoSizePercent::Start() {
    engine::Ref<engine::RectTransform> rect;
    float cw = 0, ch = 0;
    if (!Measure(*this, rect, cw, ch)) return;
    // On a 2668 x 750 canvas sx is 2 and sy is 1, so only x and the width double.
    float sx = cw / kReferenceWidth, sy = ch / kReferenceHeight;
    auto t = transform();
    auto p = t->localPosition();
    t->SetLocalPosition({sx * p.x, sy * p.y, p.z});
    // The size follows the canvas by the same factors.
    auto r = rect->rect();
    SetSize(*rect, sx * r.width, sy * r.height);
}
