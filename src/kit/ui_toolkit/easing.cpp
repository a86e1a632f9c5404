#include "kit/ui_toolkit/easing.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {
namespace {
constexpr float kPi = 3.14159265f;
constexpr float kBack = 1.70158f;

float BounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) return t -= 1.5f / 2.75f, 7.5625f * t * t + 0.75f;
    if (t < 2.5f / 2.75f) return t -= 2.25f / 2.75f, 7.5625f * t * t + 0.9375f;
    return t -= 2.625f / 2.75f, 7.5625f * t * t + 0.984375f;
}
}  // namespace

float Ease(Easing type, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
        case Easing::Linear:
            return t;
        case Easing::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case Easing::SineOut:
            return std::sin(t * kPi / 2);
        case Easing::SineInOut:
            return -(std::cos(kPi * t) - 1) / 2;
        case Easing::QuadIn:
            return t * t;
        case Easing::QuadOut:
            return 1 - (1 - t) * (1 - t);
        case Easing::QuadInOut:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Easing::CubicIn:
            return t * t * t;
        case Easing::CubicOut:
            return 1 - std::pow(1 - t, 3.0f);
        case Easing::CubicInOut:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Easing::BackIn:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Easing::BackOut: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Easing::BackInOut: {
            float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Easing::BounceIn:
            return 1 - BounceOut(1 - t);
        case Easing::BounceOut:
            return BounceOut(t);
        case Easing::BounceInOut:
            return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
    }
    return t;
}

}  // namespace kit::ui
