#pragma once
// The toolkit's easing curves: progress 0..1 in, eased progress out.
namespace kit::ui {

enum class Easing {
    Linear = 0,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut
};

float Ease(Easing type, float t);

}  // namespace kit::ui
