#include "kit/highlight/highlight_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace kit::highlight {

void HighlightEffect::SetHighlighted(bool on) {
    highlighted_ = on;
    float d = on ? fadeInDuration : fadeOutDuration;
    // Without a duration the level jumps here, so readers see it before the next Advance.
    // Otherwise the fade goes on from the current level, and a reversal midway makes no jump.
    if (d <= 0) fade_ = on ? 1.0f : 0.0f;
}

engine::Color HighlightEffect::EffectiveOutlineColor() const {
    engine::Color c = outlineColor;
    c.a = outline ? c.a * fade_ : 0;
    return c;
}

engine::Color HighlightEffect::EffectiveGlowColor() const {
    engine::Color c = glowColor;
    c.a = glow ? c.a * fade_ : 0;
    return c;
}

bool HighlightEffect::SeesThrough() const {
    // WhenHighlighted tests the level, not the flag, so the object still shows through while it
    // fades out.
    return seeThrough == SeeThrough::Always || (seeThrough == SeeThrough::WhenHighlighted && fade_ > 0);
}

int HighlightEffect::BlurPasses() const {
    // A negative count becomes 0. With glowPasses 6 the result is 1 at Fastest, 4 at High and 6 at
    // Highest.
    int passes = std::max(glowPasses, 0);
    switch (quality) {
        case QualityLevel::Fastest:
            return std::min(passes, 1);
        case QualityLevel::High:
            return std::min(passes, 4);
        default:
            return passes;
    }
}

namespace {
void Collect(engine::GameObject* go, bool children, std::vector<engine::Ref<engine::Renderer>>& out) {
    // A destroyed object ends the walk for its whole subtree.
    if (!go || go->IsDestroyed()) return;
    for (const auto& c : go->components())
        if (auto r = std::dynamic_pointer_cast<engine::Renderer>(c); r && !r->IsDestroyed())
            out.emplace_back(std::move(r));
    if (!children) return;
    for (engine::Transform* t : go->transformPtr()->children()) Collect(t->gameObjectPtr(), true, out);
}
}  // namespace

std::vector<engine::Ref<engine::Renderer>> HighlightEffect::Renderers() const {
    std::vector<engine::Ref<engine::Renderer>> out;
    Collect(gameObjectPtr(), includeChildren, out);
    return out;
}

void HighlightEffect::Advance(float dt) {
    float target = highlighted_ ? 1.0f : 0.0f;
    if (fade_ == target) return;
    float d = highlighted_ ? fadeInDuration : fadeOutDuration;
    if (d <= 0) {
        fade_ = target;
        return;
    }
    // The duration covers the full range: with d 0.5 and dt 0.1 the step is 0.2, so five calls go
    // from 0 to 1.
    float step = dt / d;
    // Float frame times fall a hair short of whole steps: snap when this close to the end.
    fade_ = highlighted_ ? std::min(1.0f, fade_ + step) : std::max(0.0f, fade_ - step);
    if (std::abs(fade_ - target) < 1e-5f) fade_ = target;
}

int HighlightEffect::OutlinePixels() const {
    // The default 0.45 gives 1.8, rounded to 2; a width of 0.05 rounds to 0 and is raised to 1.
    return outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * 4))) : 0;
}

void HighlightEffect::Apply(bool on) const {
    engine::RenderHighlight h;
    if (on && fade_ > 0) {
        h.outline = EffectiveOutlineColor();
        h.outlinePixels = OutlinePixels();
        h.glow = EffectiveGlowColor();
        // glowAmount 2 is a glow at the colour's own alpha; the rings fade outwards from there.
        h.glow.a = std::clamp(h.glow.a * glowAmount * 0.5f, 0.0f, 1.0f);
        h.glowRings = BlurPasses();
        if (h.glowRings == 0) h.glow.a = 0;
        h.overlay = overlayColor;
        h.overlay.a *= EffectiveOverlay();
    }
    // Kept outside the fade test above, because Always has to work at level 0 too.
    if (on && SeesThrough()) {
        h.seeThrough = seeThroughColor;
        // Always: shown at full strength even when not highlighted.
        if (seeThrough == SeeThrough::WhenHighlighted) h.seeThrough.a *= fade_;
    }
    for (const auto& r : Renderers()) r->highlight = h;
}

void HighlightEffect::Update() {
    Advance(engine::Time::deltaTime());
    Apply(true);
}

}  // namespace kit::highlight
