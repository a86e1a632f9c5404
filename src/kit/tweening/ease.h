#pragma once
// Easing curves shared by the tweening library and the UI toolkit: plain functions of the normalised
// time, no state. Evaluate(ease, t) maps t in [0, 1] to the eased fraction (0 at t = 0, 1 at t = 1;
// elastic, back and flash curves leave [0, 1] on the way).
#include <functional>
#include <string_view>

namespace kit::tweening {

enum class Ease {
    Unset,  // "use the default ease" where a setting takes one; evaluates as OutQuad
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,       // blinks between 0 and 1 `amplitude` times, ending at 1
    InFlash,     // the same with the blinks bunched towards the end
    OutFlash,    // ... towards the start
    InOutFlash,  // ... towards both ends
    Zero,        // 0 until the end, then 1 (a jump at the last instant)
    Custom,      // given by a curve (EaseCurve)
};
inline constexpr int kEaseCount = static_cast<int>(Ease::Custom) + 1;

// Default shape parameters: overshoot of the back curves, amplitude of elastic curves; the flash
// curves read `amplitude` as the number of blinks and `period` in [-1, 1] as the damping of their
// swing (0: every blink full height; 1: the blinks fade towards the end; -1: they grow).
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultPeriod = 0;

// The eased fraction at t (clamped to [0, 1]). `amplitude` is the overshoot for back curves, the
// amplitude for elastic curves (values below 1 count as 1) and the blink count for flash curves;
// `period` is the elastic period (0: 0.3, or 0.45 for InOutElastic) and the flash damping.
float Evaluate(Ease ease, float t, float amplitude = kDefaultOvershoot, float period = kDefaultPeriod);
// The same over elapsed/duration; a duration of 0 or less is already at its end (1).
float Evaluate(Ease ease, float elapsed, float duration, float amplitude, float period);

// A curve given by the caller (Ease::Custom): any function of t in [0, 1].
using EaseCurve = std::function<float(float)>;

// The name of an ease as the scripts see it ("InOutQuad"), and back; false for an unknown name.
std::string_view EaseName(Ease ease);
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace kit::tweening
