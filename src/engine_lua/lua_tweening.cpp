// CS.Tweening.*: the tweening library as the scripts see it.
#include "binding/binding.h"
#include "engine_lua/lua_engine_parts.h"
#include "kit/tweening/ease.h"

namespace mrv::lua_engine {

namespace {

using kit::tweening::Ease;

#define MRV_EASE(n) \
    { #n, Ease::n }
constexpr binding::EnumName<Ease> kEaseNames[] = {
    MRV_EASE(Unset),      MRV_EASE(Linear),       MRV_EASE(InSine),     MRV_EASE(OutSine),
    MRV_EASE(InOutSine),  MRV_EASE(InQuad),       MRV_EASE(OutQuad),    MRV_EASE(InOutQuad),
    MRV_EASE(InCubic),    MRV_EASE(OutCubic),     MRV_EASE(InOutCubic), MRV_EASE(InQuart),
    MRV_EASE(OutQuart),   MRV_EASE(InOutQuart),   MRV_EASE(InQuint),    MRV_EASE(OutQuint),
    MRV_EASE(InOutQuint), MRV_EASE(InExpo),       MRV_EASE(OutExpo),    MRV_EASE(InOutExpo),
    MRV_EASE(InCirc),     MRV_EASE(OutCirc),      MRV_EASE(InOutCirc),  MRV_EASE(InElastic),
    MRV_EASE(OutElastic), MRV_EASE(InOutElastic), MRV_EASE(InBack),     MRV_EASE(OutBack),
    MRV_EASE(InOutBack),  MRV_EASE(InBounce),     MRV_EASE(OutBounce),  MRV_EASE(InOutBounce),
    MRV_EASE(Flash),      MRV_EASE(InFlash),      MRV_EASE(OutFlash),   MRV_EASE(InOutFlash),
    MRV_EASE(Zero),       MRV_EASE(Custom),
};
#undef MRV_EASE

struct TweensStatics {};

}  // namespace

void RegisterTweening(binding::Registry& r) {
    using P = std::vector<std::string>;
    r.Enum<Ease>("Tweening.Ease", kEaseNames);
    r.Class<TweensStatics>("Tweening.Tweens")
        .Summary("The tweening library's entry points: making, finding and driving tweens.")
        .Static("EaseValue",
                [](Ease e, float t, std::optional<float> amplitude, std::optional<float> period) {
                    return kit::tweening::Evaluate(e, t, amplitude.value_or(kit::tweening::kDefaultOvershoot),
                                                   period.value_or(kit::tweening::kDefaultPeriod));
                })
        .Note("EaseValue",
              "Returns the eased fraction of the ease at t in 0..1 (amplitude: overshoot, elastic amplitude "
              "or blink count; period: elastic period or blink damping).",
              P{"ease", "t", "amplitude", "period"});
}

}  // namespace mrv::lua_engine
