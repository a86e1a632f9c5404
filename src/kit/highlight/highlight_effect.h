#pragma once
// The highlight effect: on a renderer's object, it holds how the object is drawn when highlighted
// (outline, glow, overlay tint, see-through) and fades the effect in and out on the game clock. The
// drawing path reads the effective values (fade applied); without one that draws them, the state and
// its timing are what scripts see.
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Renderer;
}

namespace kit::highlight {

// How much work the effect may take: fewer blur passes and a smaller buffer at the lower levels.
enum class QualityLevel { Fastest, High, Highest };
enum class BlurMethod { Gaussian, Kawase };
// When the object shows through what stands in front of it.
enum class SeeThrough { Never, WhenHighlighted, Always };

class HighlightEffect : public engine::Behaviour {
  public:
    bool outline = true;
    engine::Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0.45f;  // 0.25 per frame pixel
    bool glow = true;
    engine::Color glowColor{1, 1, 1, 1};
    float glowAmount = 1;  // 0..5
    int glowPasses = 4;    // blur passes of the glow
    float overlay = 0;     // 0..1: how far the object is tinted with overlayColor
    engine::Color overlayColor{1, 1, 0, 1};
    SeeThrough seeThrough = SeeThrough::Never;
    engine::Color seeThroughColor{0, 0, 0.5f, 0.75f};
    QualityLevel quality = QualityLevel::High;
    BlurMethod blurMethod = BlurMethod::Gaussian;
    float fadeInDuration = 0;  // seconds; 0: at once
    float fadeOutDuration = 0;
    bool includeChildren = true;  // renderers under the object count too

    bool highlighted() const { return highlighted_; }
    // Turns the effect on or off; it fades over fadeInDuration / fadeOutDuration.
    void SetHighlighted(bool on);
    // 0 (off) .. 1 (full): where the fade stands.
    float fadeLevel() const { return fade_; }
    bool isFading() const { return fade_ != (highlighted_ ? 1.0f : 0.0f); }

    // What the drawing path uses: the colours and amounts scaled by the fade.
    engine::Color EffectiveOutlineColor() const;
    engine::Color EffectiveGlowColor() const;
    float EffectiveGlowAmount() const { return glow ? glowAmount * fade_ : 0; }
    float EffectiveOverlay() const { return overlay * fade_; }
    bool SeesThrough() const;
    // Blur passes the glow takes at the quality level.
    int BlurPasses() const;

    // The renderers the effect covers (alive ones), collected again on each call.
    std::vector<engine::Ref<engine::Renderer>> Renderers() const;

    void Update() override;
    void OnDisable() override { Apply(false); }
    void OnDestroy() override { Apply(false); }
    // Moves the fade by dt seconds (what Update runs).
    void Advance(float dt);
    // Hands the effective values to the covered renderers (clears them when `on` is false).
    void Apply(bool on) const;
    // Outline thickness in frame pixels: outlineWidth 0.25 per pixel, at least one.
    int OutlinePixels() const;

  private:
    bool highlighted_ = false;
    float fade_ = 0;
};

}  // namespace kit::highlight
