/*
 * Computes easing curves as stateless functions of time and converts eases to and from their
 * names. The four-argument Evaluate clamps the time and picks the formula, passing the elastic,
 * back, bounce and flash families to helpers that rely on that clamping. The overload with a
 * duration only normalises the time first. The name table is tied to the enum by position.
 */
#include "kit/tweening/ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit::tweening {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four arcs of one parabola, each shifted to its own low point. 7.5625 is 2.75 squared, so the
// first arc reaches 1 at t = 1/2.75. The next starts there at 0.25 + 0.75 = 1, and the last ends
// at 0.015625 + 0.984375 = 1, so the arcs join without a jump.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The phase shift that makes an elastic swing of amplitude a and period p start at 0.
float ElasticShift(float& a, float p) {
    // a is a reference, so the raise to 1 also reaches the caller's formula. It keeps 1 / a within
    // the domain of asin; at a = 1 the general formula gives p / 4 as well.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    return p / kTwoPi * std::asin(1 / a);
}

float Elastic(Ease e, float t, float a, float p) {
    // The ends are returned exactly because the decaying swing has not died out there: OutElastic
    // with amplitude 1 and period 0.3 would give about 1.0005 at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Zero stands for the default period and must be replaced before the divisions by p.
    if (p == 0) p = e == Ease::InOutElastic ? 0.45f : 0.3f;
    float s = ElasticShift(a, p);
    switch (e) {
        case Ease::InElastic:
            t -= 1;
            return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
        case Ease::OutElastic:
            return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
        default:
            t = t * 2 - 1;
            if (t < 0) return -0.5f * (a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
            return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
    }
}

float Back(Ease e, float t, float s) {
    switch (e) {
        case Ease::InBack:
            // Negative while t is below s / (s + 1), about 0.63 for the default overshoot; that is
            // the pull back before the move.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack:
            t -= 1;
            return t * t * ((s + 1) * t + s) + 1;
        default:
            // Each half is drawn at half height, so the overshoot is enlarged to make up for part
            // of that. With the default 1.70158, s becomes about 2.59 and the curve is near -0.1
            // at t = 0.25.
            s *= 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
    }
}

// n blinks (rises to 1) over the warped time u; the damping d lifts the dips (d > 0, later dips
// shallower) or lowers the early peaks (d < 0). Starts at 0 and ends at 1 whatever d is.
float Flash(Ease e, float t, float blinks, float d) {
    float u = t;
    if (e == Ease::InFlash) u = t * t;
    if (e == Ease::OutFlash) u = 1 - (1 - t) * (1 - t);
    if (e == Ease::InOutFlash) u = t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    // The count is rounded and is at least 1; the default amplitude 1.70158 gives two blinks.
    int n = std::max(1, static_cast<int>(std::lround(blinks)));
    d = std::clamp(d, -1.0f, 1.0f);
    // An odd number of half swings makes the wave end high. For n = 2 there are three: w is 1 at u
    // = 1/3, 0 at 2/3 and 1 at the end. With d = 0.5 the dip at 2/3 is lifted to 1/3.
    float w = 0.5f - 0.5f * std::cos(kPi * u * static_cast<float>(2 * n - 1));
    if (t >= 1) w = 1;
    if (d >= 0) {
        float low = d * u;
        return low + (1 - low) * w;
    }
    return w * (1 + d * (1 - u));
}

// Must follow the order of Ease, as both lookups use the position as the enum value. A name left
// out at the end would compile and leave an empty entry.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",      "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
    "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
    "InQuint",    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
    "OutCirc",    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
    "InOutBack",  "InBounce",  "OutBounce",  "InOutBounce", "Flash",        "InFlash",   "OutFlash",
    "InOutFlash", "Zero",      "Custom",
};

}  // namespace

float Evaluate(Ease ease, float t, float amplitude, float period) {
    if (!(t > 0)) t = 0;  // NaN counts as the start
    // The upper clamp also keeps 1 - t * t from going negative under the square roots of the
    // circular curves.
    if (t > 1) t = 1;
    switch (ease) {
        case Ease::Linear:
        case Ease::Custom:
            // Custom has no curve to call here, so the time passes through unchanged.
            return t;
        case Ease::InSine:
            return t >= 1 ? 1 : 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::Unset:
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1;
            return t * t * t + 1;
        case Ease::InOutCubic:
            if (t < 0.5f) return 4 * t * t * t;
            // The second half maps t to [-1, 0] and builds up to 1 from below: t = 0.75 becomes
            // -0.5 and gives 0.9375. The quart and quint cases do the same.
            t = 2 * t - 2;
            return 0.5f * t * t * t + 1;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1;
            return 1 - t * t * t * t;
        case Ease::InOutQuart:
            if (t < 0.5f) return 8 * t * t * t * t;
            t = 2 * t - 2;
            return 1 - 0.5f * t * t * t * t;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1;
            return t * t * t * t * t + 1;
        case Ease::InOutQuint:
            if (t < 0.5f) return 16 * t * t * t * t * t;
            t = 2 * t - 2;
            return 0.5f * t * t * t * t * t + 1;
        case Ease::InExpo:
            // The power alone would start at 2^-10, about 0.001, so 0 is returned outright.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            t -= 1;
            return std::sqrt(1 - t * t);
        case Ease::InOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return Elastic(ease, t, amplitude, period);
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return Back(ease, t, amplitude);
        case Ease::InBounce:
            // The bounce out, mirrored in time and value.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at half height; both give 0.5 at the middle.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : OutBounce(2 * t - 1) * 0.5f + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            return Flash(ease, t, amplitude, period);
        case Ease::Zero:
            return t >= 1 ? 1 : 0;
    }
    // Reached only by a value that is not one of the enumerators.
    return t;
}

float Evaluate(Ease ease, float elapsed, float duration, float amplitude, float period) {
    // Testing the duration first avoids dividing by zero; elapsed time outside the range is
    // clamped by the other overload.
    return Evaluate(ease, duration > 0 ? elapsed / duration : 1, amplitude, period);
}

std::string_view EaseName(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[static_cast<size_t>(i)] : std::string_view("Unset");
}

bool EaseFromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            // out is written only on a match, so the caller's value survives an unknown name.
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

}  // namespace kit::tweening
