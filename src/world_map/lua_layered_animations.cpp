#include "world_map/lua_layered_animations.h"

#include "binding/binding.h"
#include "kit/layered_playback/layered_playback.h"
#include "world_map/layered_animations.h"

namespace mrv {

namespace {
using kit::layered::FadeMode;
using kit::layered::LayeredPlayback;
using kit::layered::PlaybackLayer;
using kit::layered::PlaybackState;
constexpr binding::EnumName<FadeMode> kFadeModeNames[] = {{"FixedSpeed", FadeMode::FixedSpeed},
                                                          {"FromStart", FadeMode::FromStart}};
}  // namespace

void RegisterLayeredAnimations(binding::Registry& r) {
    r.Enum<FadeMode>("Kit.FadeMode", kFadeModeNames);
    r.Class<PlaybackState>("Kit.PlaybackState")
        .Field("clip", &PlaybackState::clip)
        .Field("speed", &PlaybackState::speed)
        .Field("OnEnd", &PlaybackState::OnEnd)
        .Property("time", &PlaybackState::time, &PlaybackState::SetTime)
        .Property("weight", &PlaybackState::weight)
        .Property("length", &PlaybackState::length)
        .Property("normalizedTime", &PlaybackState::normalizedTime)
        .Property("isPlaying", &PlaybackState::isPlaying)
        .Method("StartFade", &PlaybackState::StartFade);
    r.Class<PlaybackLayer>("Kit.PlaybackLayer")
        .Field("speed", &PlaybackLayer::speed)
        .Property("weight", &PlaybackLayer::weight, &PlaybackLayer::SetWeight)
        .Property("targetWeight", &PlaybackLayer::targetWeight)
        .Property("mask", &PlaybackLayer::mask, &PlaybackLayer::SetMask)
        .Property("currentState", &PlaybackLayer::currentState)
        .Method("SetMask", &PlaybackLayer::SetMask)
        .Method("Play",
                [](PlaybackLayer& l, const engine::Ref<engine::AnimationClip>& c) { return l.Play(c); })
        .Method(
            "Play",
            [](PlaybackLayer& l, const engine::Ref<engine::AnimationClip>& c, float fade,
               std::optional<FadeMode> mode) { return l.Play(c, fade, mode.value_or(FadeMode::FromStart)); })
        .Method("StartFade",
                [](PlaybackLayer& l, float w, std::optional<float> d) {
                    l.StartFade(w, d.value_or(kit::layered::kDefaultFadeDuration));
                })
        .Method("Stop", &PlaybackLayer::Stop);
    r.Class<LayeredPlayback>("Kit.LayeredPlayback")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Layered clip playback: layers with fades, speeds and avatar masks, on the game clock.")
        .Constant("DefaultFadeDuration", kit::layered::kDefaultFadeDuration)
        .Property("layerCount", &LayeredPlayback::layerCount)
        .Property("isPaused", &LayeredPlayback::isPaused)
        .Method("Layer", &LayeredPlayback::Layer)
        .Method("Pause", &LayeredPlayback::Pause)
        .Method("UnPause", &LayeredPlayback::UnPause)
        .Method("Evaluate", &LayeredPlayback::Evaluate);

    using MRV::LayeredAnimations;
    r.Class<LayeredAnimations>("MRV.LayeredAnimations")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Two-layer clip player of map actors: a base clip and a masked action over it.")
        .Property(
            "_ActionMask", [](const LayeredAnimations& a) { return a._ActionMask; },
            [](LayeredAnimations& a, const engine::Ref<engine::AvatarMask>& m) {
                a._ActionMask = m;  // set after creation: the action layer takes it too
                if (a._ActionLayer) a._ActionLayer->SetMask(m);
            })
        .Field("_PlaybackComponent", &LayeredAnimations::_PlaybackComponent)
        .Field("_baseAction", &LayeredAnimations::_baseAction)
        .Field("_Action", &LayeredAnimations::_Action)
        .Field("_ActionFadeOutDuration", &LayeredAnimations::_ActionFadeOutDuration)
        .Field("_fadeDuration", &LayeredAnimations::_fadeDuration)
        .Property("_BaseLayer", [](const LayeredAnimations& a) { return a._BaseLayer; })
        .Property("_ActionLayer", [](const LayeredAnimations& a) { return a._ActionLayer; })
        .Method("SetSpeed", &LayeredAnimations::SetSpeed)
        .Method("Play", &LayeredAnimations::Play)
        .Method("PlayMix", &LayeredAnimations::PlayMix)
        .Method("GetBaseAction", &LayeredAnimations::GetBaseAction)
        .Method("GetAction", &LayeredAnimations::GetAction);
}

}  // namespace mrv
