/*
 * Exposes the layered clip playback kit and the map actors' two-layer player to Lua, together with
 * the reference text and a runnable example. A script adds a Kit.LayeredPlayback to an object
 * first and MRV.LayeredAnimations second, because the player looks for the playback on its own
 * object when it is created. Play and PlayMix start clips on layers 0 and 1, Evaluate moves their
 * time forward, and the end handlers it runs lead back to the script's callbacks. Layers and
 * states can also be driven directly, and they share the same clock and pause switch.
 */
#include "world_map/lua_layered_animations.h"

#include "binding/binding.h"
#include "kit/layered_playback/layered_playback.h"
#include "world_map/layered_animations.h"

namespace MRV {

namespace {
using kit::layered::FadeMode;
using kit::layered::LayeredPlayback;
using kit::layered::PlaybackLayer;
using kit::layered::PlaybackState;
using P = std::vector<std::string>;
// The strings are what scripts see, so renaming one breaks their calls. At namespace scope the
// table lives as long as the program, so it stays valid however long the registry refers to it.
constexpr binding::EnumName<FadeMode> kFadeModeNames[] = {{"FixedSpeed", FadeMode::FixedSpeed},
                                                          {"FromStart", FadeMode::FromStart}};
}  // namespace

// Registers the kit types before the player whose properties hand them out. Each Note repeats a
// member name as text, so a renamed member needs its note renamed too; the P lists give the
// parameter names in call order. The example at the end plays a 0.1 s one-shot clip in two steps:
// after Evaluate(0.05) time is half the length and nothing is reported, after the second it
// reaches 0.1, so the callback hears true, the base clip is cleared and the player is paused.
void RegisterLayeredAnimations(binding::Registry& r) {
    r.Enum<FadeMode>("Kit.FadeMode", kFadeModeNames);
    // Properties given a single accessor are read-only here; only clip, speed, OnEnd and time can
    // be written. Time passes at the frame time multiplied by both the state's and the layer's
    // speed: 2 on the state and 0.5 on the layer cancel out. For a looping clip, time keeps
    // growing, so normalizedTime does too: 0.25 s into a 0.1 s clip gives 2.5, which means two
    // full cycles and half of the third.
    r.Class<PlaybackState>("Kit.PlaybackState")
        .Summary("One clip playing on a layer: its time, speed, weight and end handler.")
        .Field("clip", &PlaybackState::clip)
        .Field("speed", &PlaybackState::speed)
        .Field("OnEnd", &PlaybackState::OnEnd)
        .Property("time", &PlaybackState::time, &PlaybackState::SetTime)
        .Property("weight", &PlaybackState::weight)
        .Property("length", &PlaybackState::length)
        .Property("normalizedTime", &PlaybackState::normalizedTime)
        .Property("isPlaying", &PlaybackState::isPlaying)
        .Method("StartFade", &PlaybackState::StartFade)
        .Note("clip", "The clip played.")
        .Note("speed", "Factor on this state's time (1), on top of the layer's speed.")
        .Note("OnEnd",
              "Called once when time reaches the clip's length, after that frame's pose (again once time is "
              "set back below it); an error in it is logged.")
        .Note(
            "time",
            "Seconds played, counting on past the length of a looping clip; setting it (not finite: 0) below "
            "the length lets OnEnd fire again.")
        .Note("weight", "The state's weight 0..1 in its layer, following its fade.")
        .Note("length", "The clip's length in seconds, 0 without a clip.")
        .Note("normalizedTime", "time / length, 0 without a length.")
        .Note("isPlaying", "False once its layer stopped it, or it faded out and was dropped.")
        .Note("StartFade",
              "Fades the weight to target (clamped to 0..1) over duration seconds; 0 or less: at once.",
              P{"target", "duration"});
    // Play and StartFade are wrapped in lambdas because a C++ member pointer carries no default
    // arguments. Play has two forms: with a clip alone it starts at once, and with a fade time it
    // may also take a mode, where leaving it out means FromStart. The mask can be set through the
    // property or through SetMask, and both end in the same C++ setter.
    r.Class<PlaybackLayer>("Kit.PlaybackLayer")
        .Summary(
            "A layer of a layered playback: clip states with fades, a speed, a weight and an avatar mask.")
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
                    // Only a missing or nil duration becomes the 0.25 default. An explicit 0 is
                    // kept and changes the weight at once.
                    l.StartFade(w, d.value_or(kit::layered::kDefaultFadeDuration));
                })
        .Method("Stop", &PlaybackLayer::Stop)
        .Note("speed", "Factor on the time of every state of the layer (1).")
        .Note("weight", "The layer's weight 0..1 (set: clamped, and a running fade stops).")
        .Note("targetWeight", "The weight the layer's fade heads for.")
        .Note("mask", "The avatar mask limiting the layer to part of the body; nil: all of it.")
        .Note("currentState", "The state last played; nil after Stop.")
        .Note("SetMask", "Sets mask.", P{"mask"})
        .Note("Play",
              "Plays clip alone from its start at once; with fadeDuration > 0 fades it in and the layer's "
              "other states out over that time (FromStart, the default: from its start; FixedSpeed: a state "
              "of the same clip resumes). A layer faded to 0 comes back.",
              P{"clip", "fadeDuration", "mode"}, "the clip's state.")
        .Note("StartFade",
              "Fades the layer's weight to targetWeight (clamped to 0..1) over fadeDuration seconds (default "
              "0.25; 0 or less: at once).",
              P{"targetWeight", "fadeDuration"})
        .Note("Stop", "Stops and drops every state; the weight stays.");
    // Layers are added on demand: from the 2 present at creation, Layer(4) raises layerCount to 5,
    // while Layer(8) gives nil. Evaluate applies the pose before it runs end handlers, so a
    // handler finds the object in its pose for that frame. Pausing stops all layers together, so
    // when a one-shot base clip ends and pauses the player, an action still running on layer 1
    // freezes with it until the next Play or UnPause.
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
        .Method("Evaluate", &LayeredPlayback::Evaluate)
        .Note("DefaultFadeDuration", "The fade time in seconds when none is given (0.25).")
        .Note("layerCount", "Number of layers: 2 at creation, more once Layer asks for them.")
        .Note("isPaused", "True between Pause and UnPause.")
        .Note("Layer", "Layer index 0..7, adding layers up to it.", P{"index"},
              "the layer, or nil out of range.")
        .Note("Pause", "Freezes every layer: no time passes, no pose is applied, no end handler runs.")
        .Note("UnPause", "Lets time pass again.")
        .Note(
            "Evaluate",
            "Advances every layer by dt seconds, applies the pose to the object, then runs the end handlers "
            "due; nothing while paused. The frame step calls it with the frame time.",
            P{"dt"});

    using MRV::LayeredAnimations;
    // The clips and fade times are bound as plain fields, so assigning _Action does not start
    // anything; only Play and PlayMix do. The two layers are read-only because they follow the
    // playback component, and replacing that goes through SetPlaybackComponent, which moves
    // layers, mask and pending callbacks along. PlayMix uses the stored fade-out time before it
    // overwrites it: after PlayMix(a, f, 0.5), a PlayMix(b, g, 0.1) fades a out over 0.5 s and
    // leaves 0.1 for b.
    r.Class<LayeredAnimations>("MRV.LayeredAnimations")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Two-layer clip player of map actors: a base clip and a masked action over it.")
        .Property(
            "_ActionMask", [](const LayeredAnimations& a) { return a._ActionMask; },
            [](LayeredAnimations& a, const engine::Ref<engine::AvatarMask>& m) {
                // Stored even while there is no layer, so the mask is available when a playback
                // component is attached later.
                a._ActionMask = m;  // set after creation: the action layer takes it too
                // The layer pointer is null until a playback component has been found. A nil mask
                // lifts the limit, and the action then covers the whole body.
                if (a._ActionLayer) a._ActionLayer->SetMask(m);
            })
        .Property(
            "_PlaybackComponent", [](const LayeredAnimations& a) { return a._PlaybackComponent; },
            [](LayeredAnimations& a, const engine::Ref<LayeredPlayback>& p) { a.SetPlaybackComponent(p); })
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
        .Method("GetAction", &LayeredAnimations::GetAction)
        .Note("_ActionMask", "The avatar mask of the action layer; setting it masks that layer at once.")
        .Note(
            "_PlaybackComponent",
            "The Kit.LayeredPlayback driven: the one on the same object, found at creation (or by the first "
            "call when added later); setting another one moves both layers to it and its running clips' "
            "callbacks hear false. Without one every call does nothing.")
        .Note("_baseAction", "The base clip; nil once a one-shot base clip ended.")
        .Note("_Action", "The action clip; nil once it ended.")
        .Note(
            "_ActionFadeOutDuration",
            "Seconds the action layer takes to fade out when its action ends or is replaced (0.25); PlayMix "
            "sets it to its fadeDuration.")
        .Note("_fadeDuration", "The base clip's fade-in time, from the last Play (0).")
        .Note("_BaseLayer", "Layer 0 of the playback, nil without one.")
        .Note("_ActionLayer", "Layer 1 of the playback, masked by _ActionMask; nil without one.")
        .Note("SetSpeed", "Sets the speed factor of both layers.", P{"speed"})
        .Note(
            "Play",
            "Unpauses the player, calls a pending base callback with false, and plays clip on the base layer "
            "with a fadeDuration fade-in: once (at its end _baseAction becomes nil, the player pauses and "
            "ActionEnd(true) runs) or looped (ActionEnd(true) at the end of every cycle).",
            P{"clip", "loop", "ActionEnd", "fadeDuration"})
        .Note(
            "PlayMix",
            "Fades the running action out over the old fade-out time (its callback hears false) and mixes "
            "clip in on the action layer over fadeDuration; at its end the layer fades out, ActionEnd(true) "
            "runs and then the layer stops. So a PlayMix made inside ActionEnd is stopped at once and does "
            "not play (its callback hears false from the next PlayMix): start the next action on the next "
            "frame (set a flag in ActionEnd and call PlayMix from Update or a frame task). A nil clip only "
            "ends the running action.",
            P{"clip", "ActionEnd", "fadeDuration"})
        .Note("GetBaseAction", "The base clip.", {}, "_baseAction.")
        .Note("GetAction", "The action clip.", {}, "_Action.")
        .Example(R"(local E = CS.Engine
local body = E.GameObject("body")
local player = body:AddComponent(CS.Kit.LayeredPlayback)  -- first: LayeredAnimations finds it
local anims = body:AddComponent(CS.MRV.LayeredAnimations)
local clip = E.AnimationClip("jump")  -- 0.1 s moving x from 0 to 5
clip:SetCurve("", E.Transform, "m_LocalPosition.x", E.AnimationCurve.Linear(0, 0, 0.1, 5))
local heard = {}
anims:Play(clip, false, function(reachedEnd) heard[#heard + 1] = reachedEnd end, 0)
player:Evaluate(0.05)  -- the frame step does this with the frame time
assert(#heard == 0 and anims:GetBaseAction() == clip)
player:Evaluate(0.05)  -- the end of a one-shot clip: callback, cleared clip, paused player
assert(heard[1] == true and anims:GetBaseAction() == nil and player.isPaused))");
}

}  // namespace MRV
