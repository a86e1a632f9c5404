/*
 * Turns an Easing value into the tweening library's curve and evaluates it at a progress held to
 * 0..1.
 */
#include "kit/ui_toolkit/easing.h"

#include <algorithm>

#include "kit/tweening/ease.h"

namespace kit::ui {

float Ease(Easing type, float t) {
    using E = kit::tweening::Ease;
    // Indexed by the number of the Easing value, so both orders must match: QuadOut is 5 and finds
    // OutQuad here.
    static constexpr E kCurves[] = {E::Linear,      E::InSine,     E::OutSine,   E::InOutSine,  E::InQuad,
                                    E::OutQuad,     E::InOutQuad,  E::InCubic,   E::OutCubic,   E::InOutCubic,
                                    E::InBack,      E::OutBack,    E::InOutBack, E::InBounce,   E::OutBounce,
                                    E::InOutBounce, E::InQuart,    E::OutQuart,  E::InOutQuart, E::InQuint,
                                    E::OutQuint,    E::InOutQuint, E::InExpo,    E::OutExpo,    E::InOutExpo,
                                    E::InCirc,      E::OutCirc,    E::InOutCirc, E::InElastic,  E::OutElastic,
                                    E::InOutElastic};
    int i = static_cast<int>(type);
    // A number outside the table eases linearly.
    if (i < 0 || i >= static_cast<int>(std::size(kCurves))) return std::clamp(t, 0.0f, 1.0f);
    // Only the input is clamped; back and elastic curves may still return values outside 0..1.
    return kit::tweening::Evaluate(kCurves[i], std::clamp(t, 0.0f, 1.0f));
}

}  // namespace kit::ui
