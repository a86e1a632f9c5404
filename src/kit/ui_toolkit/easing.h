#pragma once
// The toolkit's easing curves: progress 0..1 in, eased progress out (the curves are the tweening
// library's; these are the names the toolkit's tweens and transitions take).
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
    BounceInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut
};

float Ease(Easing type, float t);

}  // namespace kit::ui
