#pragma once
// A reusable set of tween settings, applied to any number of tweens with Tween::SetAs.
#include "kit/tweening/tween.h"

namespace kit::tweening {

struct TweenParamsFields {
    TweenId id;
    engine::Ref<engine::Object> target;
    bool hasEase = false;
    Ease ease = Ease::OutQuad;
    float amplitude = kDefaultOvershoot;
    float period = kDefaultPeriod;
    EaseCurve curve;
    bool hasLoops = false;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool isRelative = false;
    bool hasAutoKill = false;
    bool autoKill = true;
    bool hasUpdate = false;
    UpdateType updateType = UpdateType::Normal;
    bool ignoreTimeScale = false;
    bool hasRecyclable = false;
    bool recyclable = false;
    TweenCallback onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill, onRewind;
};

struct TweenParams : TweenParamsFields, std::enable_shared_from_this<TweenParams> {
    // Back to a set that changes nothing but the delay and the relative switch (both off).
    void Clear() { static_cast<TweenParamsFields&>(*this) = TweenParamsFields(); }
};

}  // namespace kit::tweening
