// Engine kinds the scripts name that have little or no behaviour here: key frames, the particle
// system and video player (state on the frame clock), the canvas raycaster, the maths functions, built-in
// resources and the immediate-mode GUI's utility.
#include <cmath>
#include <limits>

#include "binding/binding.h"
#include "engine/assets/animation_clip.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/video_player.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using P = std::vector<std::string>;

struct MathfStatics {};
struct GUIUtilityStatics {};

float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

void RegisterMathf(binding::Registry& r) {
    constexpr float kPi = 3.14159265358979f;
    r.Class<MathfStatics>("Engine.Mathf")
        .Summary("Float maths as the scripts expect it (degrees, clamped interpolation, banker's rounding).")
        .Constant("PI", kPi)
        .Constant("Deg2Rad", kPi / 180.0f)
        .Constant("Rad2Deg", 180.0f / kPi)
        .Constant("Epsilon", std::numeric_limits<float>::denorm_min())
        .Constant("Infinity", std::numeric_limits<float>::infinity())
        .Constant("NegativeInfinity", -std::numeric_limits<float>::infinity())
        .Static("Abs", [](float v) { return std::fabs(v); })
        .Static("Min", [](float a, float b) { return std::min(a, b); })
        .Static("Max", [](float a, float b) { return std::max(a, b); })
        .Static("Clamp", [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); })
        .Static("Clamp01", [](float v) { return std::clamp(v, 0.0f, 1.0f); })
        .Static("Lerp", [](float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); })
        .Static("LerpUnclamped", [](float a, float b, float t) { return a + (b - a) * t; })
        .Static("InverseLerp",
                [](float a, float b, float v) {
                    return a != b ? std::clamp((v - a) / (b - a), 0.0f, 1.0f) : 0.0f;
                })
        .Static("MoveTowards",
                [](float cur, float target, float maxDelta) {
                    return std::fabs(target - cur) <= maxDelta ? target
                                                               : cur + (target > cur ? maxDelta : -maxDelta);
                })
        .Static("Sign", [](float v) { return v >= 0 ? 1.0f : -1.0f; })
        .Static("Sqrt", [](float v) { return std::sqrt(v); })
        .Static("Pow", [](float v, float p) { return std::pow(v, p); })
        .Static("Exp", [](float v) { return std::exp(v); })
        .Static("Log", [](float v) { return std::log(v); })
        .Static("Log", [](float v, float base) { return std::log(v) / std::log(base); })
        .Static("Log10", [](float v) { return std::log10(v); })
        .Static("Sin", [](float v) { return std::sin(v); })
        .Static("Cos", [](float v) { return std::cos(v); })
        .Static("Tan", [](float v) { return std::tan(v); })
        .Static("Asin", [](float v) { return std::asin(v); })
        .Static("Acos", [](float v) { return std::acos(v); })
        .Static("Atan", [](float v) { return std::atan(v); })
        .Static("Atan2", [](float y, float x) { return std::atan2(y, x); })
        .Static("Floor", [](float v) { return std::floor(v); })
        .Static("Ceil", [](float v) { return std::ceil(v); })
        .Static("Round", [](float v) { return std::nearbyint(v); })  // halves to even
        .Static("FloorToInt", [](float v) { return static_cast<int>(std::floor(v)); })
        .Static("CeilToInt", [](float v) { return static_cast<int>(std::ceil(v)); })
        .Static("RoundToInt", [](float v) { return static_cast<int>(std::nearbyint(v)); })
        .Static("Approximately",
                [](float a, float b) {
                    return std::fabs(b - a) <
                           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
                })
        .Static("Repeat", &Repeat)
        .Static("PingPong",
                [](float t, float length) {
                    float x = Repeat(t, length * 2);
                    return length - std::fabs(x - length);
                })
        .Static("SmoothStep",
                [](float from, float to, float t) {
                    t = std::clamp(t, 0.0f, 1.0f);
                    t = -2.0f * t * t * t + 3.0f * t * t;
                    return to * t + from * (1.0f - t);
                })
        .Static("DeltaAngle", &DeltaAngle)
        .Static("LerpAngle",
                [](float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); })
        .Static("IsPowerOfTwo", [](int v) { return v > 0 && (v & (v - 1)) == 0; })
        .Static("NextPowerOfTwo",
                [](int v) {
                    if (v <= 0) return 0;
                    int p = 1;
                    while (p < v && p < (1 << 30)) p <<= 1;
                    return p;
                })
        .Static("SmoothDamp",
                [](float cur, float target, binding::Ref<float> velocity, float smoothTime,
                   std::optional<float> maxSpeed, std::optional<float> deltaTime) {
                    // The critically damped spring the scripts' camera code expects.
                    float st = std::max(0.0001f, smoothTime);
                    float dt = deltaTime.value_or(engine::Time::deltaTime());
                    float omega = 2.0f / st, x = omega * dt;
                    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
                    float change = cur - target, original = target;
                    float maxChange = maxSpeed.value_or(std::numeric_limits<float>::infinity()) * st;
                    change = std::clamp(change, -maxChange, maxChange);
                    target = cur - change;
                    float temp = (*velocity + omega * change) * dt;
                    *velocity = (*velocity - omega * temp) * e;
                    float out = target + (change + temp) * e;
                    if ((original - cur > 0.0f) == (out > original)) {
                        out = original;
                        *velocity = (out - original) / dt;
                    }
                    return out;
                })
        .Note("PI", "The ratio of a circle's circumference to its diameter, as a 32-bit float.")
        .Note("Deg2Rad", "Multiply degrees by this to get radians.")
        .Note("Rad2Deg", "Multiply radians by this to get degrees.")
        .Note("Epsilon", "The smallest positive float (a denormal).")
        .Note("Infinity", "Positive infinity.")
        .Note("NegativeInfinity", "Negative infinity.")
        .Note("Abs", "The absolute value of v.", P{"v"})
        .Note("Min", "The smaller of a and b.", P{"a", "b"})
        .Note("Max", "The larger of a and b.", P{"a", "b"})
        .Note("Clamp", "v limited to min..max.", P{"v", "min", "max"})
        .Note("Clamp01", "v limited to 0..1.", P{"v"})
        .Note("Lerp", "a + (b - a) * t with t clamped to 0..1.", P{"a", "b", "t"})
        .Note("LerpUnclamped", "a + (b - a) * t for any t.", P{"a", "b", "t"})
        .Note("InverseLerp", "Where v lies between a and b, clamped to 0..1; 0 when a equals b.",
              P{"a", "b", "v"})
        .Note("MoveTowards", "current moved towards target by at most maxDelta, never past it.",
              P{"current", "target", "maxDelta"})
        .Note("Sign", "1 for v >= 0 (zero included), -1 otherwise.", P{"v"})
        .Note("Sqrt", "The square root of v (NaN for negative v).", P{"v"})
        .Note("Pow", "v raised to the power p.", P{"v", "p"})
        .Note("Exp", "e raised to the power v.", P{"v"})
        .Note("Log", "The natural logarithm of v, or its logarithm in base when given.", P{"v", "base"})
        .Note("Log10", "The base-10 logarithm of v.", P{"v"})
        .Note("Sin", "The sine of an angle in radians.", P{"radians"})
        .Note("Cos", "The cosine of an angle in radians.", P{"radians"})
        .Note("Tan", "The tangent of an angle in radians.", P{"radians"})
        .Note("Asin", "The angle in radians whose sine is v.", P{"v"})
        .Note("Acos", "The angle in radians whose cosine is v.", P{"v"})
        .Note("Atan", "The angle in radians whose tangent is v.", P{"v"})
        .Note("Atan2", "The angle in radians of the point (x, y) from the x axis, in -PI..PI.", P{"y", "x"})
        .Note("Floor", "The largest whole number not above v.", P{"v"})
        .Note("Ceil", "The smallest whole number not below v.", P{"v"})
        .Note("Round", "v rounded to the nearest whole number, halves to the even one (2.5 gives 2).", P{"v"})
        .Note("FloorToInt", "Floor(v) as an integer.", P{"v"})
        .Note("CeilToInt", "Ceil(v) as an integer.", P{"v"})
        .Note("RoundToInt", "Round(v) as an integer (halves to even).", P{"v"})
        .Note("Approximately",
              "Whether a and b differ by less than a millionth of the larger magnitude (or by a tiny "
              "absolute amount near zero).",
              P{"a", "b"})
        .Note("Repeat", "t wrapped into 0..length, like a modulo that works for negative t.",
              P{"t", "length"})
        .Note("PingPong", "t bounced back and forth between 0 and length.", P{"t", "length"})
        .Note("SmoothStep", "Interpolates from from to to with an ease-in-out curve; t is clamped to 0..1.",
              P{"from", "to", "t"})
        .Note("DeltaAngle",
              "The shortest signed difference from angle a to angle b in degrees, in -180..180.", P{"a", "b"})
        .Note("LerpAngle", "Lerp between angles in degrees along the shortest way round.", P{"a", "b", "t"})
        .Note("IsPowerOfTwo", "Whether v is a positive power of two.", P{"v"})
        .Note("NextPowerOfTwo", "The smallest power of two not below v (0 for v <= 0).", P{"v"})
        .Note("SmoothDamp",
              "Moves current towards target like a critically damped spring taking about smoothTime seconds; "
              "velocity is read and written back (an extra result); maxSpeed limits the speed; deltaTime "
              "defaults to the frame's.",
              P{"current", "target", "velocity", "smoothTime", "maxSpeed", "deltaTime"},
              "the new value, then the new velocity.");
}

}  // namespace

void RegisterKinds(binding::Registry& r) {
    using engine::Keyframe;
    r.Value<Keyframe>("Engine.Keyframe")
        .Summary("One key of an animation curve: time, value and the tangents on either side.")
        .Factory([](float t, float v, std::optional<float> in, std::optional<float> out) {
            return Keyframe{t, v, in.value_or(0), out.value_or(0)};
        })
        .Factory([] { return Keyframe{}; })
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent)
        .Note("new",
              "A key at time with value and the in and out tangents (0 when left out); with no arguments all "
              "four are 0.",
              P{"time", "value", "inTangent", "outTangent"})
        .Note("time", "Where the key sits on the curve, in seconds.")
        .Note("value", "The curve's value at the key.")
        .Note("inTangent", "The slope arriving at the key.")
        .Note("outTangent", "The slope leaving the key.");

    using engine::ParticleSystem;
    r.Class<ParticleSystem>("Engine.ParticleSystem")
        .Summary("A particle emitter's state on the frame clock (nothing is drawn): play, stop, emit, count.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Method("Play", &ParticleSystem::Play)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Stop", [](ParticleSystem& p, std::optional<bool> clear) { p.Stop(clear.value_or(false)); })
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit)
        .Method("Simulate", &ParticleSystem::Simulate)
        .Method("IsAlive", &ParticleSystem::IsAlive)
        .Property("isPlaying", &ParticleSystem::isPlaying)
        .Property("isPaused", &ParticleSystem::isPaused)
        .Property("isStopped", &ParticleSystem::isStopped)
        .Property("isEmitting", &ParticleSystem::isEmitting)
        .Property("time", &ParticleSystem::time)
        .Property("particleCount", &ParticleSystem::particleCount);

    using engine::VideoPlayer;
    r.Class<VideoPlayer>("Engine.VideoPlayer")
        .Summary("A video player's state: source, flags and a clock that runs while it plays (no decoding).")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("url", &VideoPlayer::url)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
        .Field("length", &VideoPlayer::length)
        .Field("frameRate", &VideoPlayer::frameRate)
        .Field("volume", &VideoPlayer::volume)
        .Method("Prepare", &VideoPlayer::Prepare)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop)
        .Property("isPrepared", &VideoPlayer::isPrepared)
        .Property("isPlaying", &VideoPlayer::isPlaying)
        .Property("isPaused", &VideoPlayer::isPaused)
        .Property("time", &VideoPlayer::time, &VideoPlayer::SetTime)
        .Property("frame", [](const VideoPlayer& v) { return static_cast<int64_t>(v.frame()); })
        .Event("loopPointReached", &VideoPlayer::loopPointReached);

    using engine::GraphicRaycaster;
    r.Class<GraphicRaycaster>("Engine.GraphicRaycaster")
        .Summary("The raycaster of one canvas: its objects under a screen point, topmost first.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Method("Raycast", [](const GraphicRaycaster& g, engine::Vector2 p) {
            std::vector<engine::Ref<engine::GameObject>> out;
            for (const auto& hit : g.Raycast(p)) out.push_back(hit.gameObject);
            return out;
        });

    RegisterMathf(r);

    // What the drag callbacks receive.
    using engine::PointerEventData;
    r.Class<PointerEventData>("Engine.PointerEventData")
        .Summary("A pointer event: where it is, where it was pressed, how far it moved, what it hit.")
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("delta", &PointerEventData::delta)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("dragging", &PointerEventData::dragging)
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Field("pointerPress", &PointerEventData::pointerPress)
        .Field("pointerDrag", &PointerEventData::pointerDrag)
        .Property("used", [](const PointerEventData& e) { return e.used(); })
        .Method("Use", [](PointerEventData& e) { e.Use(); });

    using engine::Resources;
    using engine::ResourceType;
    auto filter = [](const std::optional<binding::Type>& t) {
        if (t && t->Is<engine::TextAsset>()) return ResourceType::TextAsset;
        if (t && t->Is<engine::Texture2D>()) return ResourceType::Texture2D;
        return ResourceType::Any;
    };
    r.Class<engine::ResourceRequest>("Engine.ResourceRequest")
        .Summary("A load of a built-in resource; reading asset completes it.")
        .Property("isDone", &engine::ResourceRequest::isDone)
        .Method("IsDone", &engine::ResourceRequest::IsDone)
        .Property("progress", &engine::ResourceRequest::progress)
        .Property("asset", &engine::ResourceRequest::asset);
    struct ResourcesStatics {};
    r.Class<ResourcesStatics>("Engine.Resources")
        .Summary("Assets packed into the application (its Resources folder), by path without extension.")
        .Static("Load", [filter](const std::string& path,
                                 std::optional<binding::Type> t) { return Resources::Load(path, filter(t)); })
        .Static("LoadAsync", [filter](const std::string& path, std::optional<binding::Type> t) {
            return Resources::LoadAsync(path, filter(t));
        });

    r.Class<GUIUtilityStatics>("Engine.GUIUtility")
        .Summary(
            "The immediate-mode GUI's utility; it has no GUI matrix, so GUI and screen points are the same.")
        .Static("ScreenToGUIPoint", [](engine::Vector2 p) { return p; })
        .Static("GUIToScreenPoint", [](engine::Vector2 p) { return p; })
        .StaticProperty("hotControl", [] { return 0; })
        .StaticProperty("keyboardControl", [] { return 0; })
        .Static("ExitGUI", [] {});
}

}  // namespace mrv::lua_engine
