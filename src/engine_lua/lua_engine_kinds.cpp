// Engine kinds the scripts name that have little or no behaviour here: key frames, the particle
// system and video player (state on the frame clock), the canvas raycaster, the maths functions, built-in
// resources and the immediate-mode GUI's utility.
#include <cmath>
#include <limits>

#include "binding/binding.h"
#include "binding/resource_type_of.h"
#include "engine/assets/animation_clip.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine/frame/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/video_player.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using P = std::vector<std::string>;

// Registers a mixed set of engine kinds for scripts: curve keys, particle and video components, a
// canvas raycaster, float maths, built-in resources and GUI helpers. RegisterKinds is the entry
// point and calls RegisterMathf for the maths table. The components are thin: fields and methods
// point straight at the engine class, with a lambda where an argument may be left out or a result
// needs converting. The maths is different, as its formulas are written out here, and the angle
// functions and PingPong build on the shared Repeat and DeltaAngle. Class types with no instances
// are empty structs that serve as keys for static entries.
struct MathfStatics {};
struct GUIUtilityStatics {};

// Subtracts as many whole lengths as fit below t. Floor rounds towards minus infinity, so negative
// input wraps upwards: for t = -30 and length = 360 the quotient floors to -1, and -30 + 360 gives
// 330. Truncation would have left -30. The length must be positive, as it is both the divisor and
// the upper bound of the clamp.
float Repeat(float t, float length) {
    // The clamp catches float rounding at the edges. For a tiny negative t, adding a whole length
    // can round up to the length itself, so the result may equal length and callers should not
    // treat that bound as excluded.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Wraps the difference into one full turn, then picks the shorter direction. From 350 to 10 the
// difference is -340, which wraps to 20; from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    // The comparison is strict, so a half turn stays at +180 whichever way the angles are given:
    // both 0 to 180 and 180 to 0 yield 180. LerpAngle relies on this sign to choose its direction.
    return d > 180.0f ? d - 360.0f : d;
}

// The std functions are overloaded for several number types, so each is wrapped in a lambda with
// float parameters that settles which one is meant. Log is registered twice, and the number of
// arguments tells the two apart; the second divides two natural logarithms, so Log(8, 2) is about
// 3. IsPowerOfTwo clears the lowest set bit and looks for a remainder: 8 & 7 is 0, but 6 & 5 is 4.
// Its v > 0 test comes first because 0 would pass the bit test.
void RegisterMathf(binding::Registry& r) {
    // The literal has more digits than a float can hold and is rounded to the nearest one. Both
    // degree factors are derived from this value, so the three constants agree with each other.
    constexpr float kPi = 3.14159265358979f;
    // Clamp is written with comparisons because std::clamp requires its lower bound not to exceed
    // the upper. Here swapped bounds still give a definite answer, the lower bound being tested
    // first: Clamp(5, 10, 0) is 10. A NaN passes through, as both comparisons are false. Round
    // uses nearbyint, which follows the floating-point rounding mode; in the default mode 2.5
    // gives 2 and 3.5 gives 4. The ToInt versions round first and then cast, so the rounded value
    // must fit in an int.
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
                    // Testing for equal ends first avoids a division by zero. The ends may come in
                    // either order, because both differences change sign together: for a = 10, b =
                    // 0 and v = 7.5 this is -2.5 / -10, or 0.25.
                    return a != b ? std::clamp((v - a) / (b - a), 0.0f, 1.0f) : 0.0f;
                })
        .Static("MoveTowards",
                [](float cur, float target, float maxDelta) {
                    // Within reach it returns target itself and not a sum, so the arrival is exact
                    // and a script can compare with ==. With target 10 and maxDelta 3, the value 2
                    // becomes 5, and 9 becomes 10. A negative maxDelta never passes the first test
                    // and moves the value away from the target: 0 becomes -1 for a maxDelta of -1.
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
                    // The tolerance grows with the numbers: around 1000 it is about 0.001, so 1000
                    // and 1000.0005 count as equal, while around 1 the same gap of 0.0005 does
                    // not. The second term of the max keeps the tolerance above zero. Without it,
                    // comparing 0 with 0 would ask whether 0 < 0 and answer false.
                    return std::fabs(b - a) <
                           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
                })
        .Static("Repeat", &Repeat)
        .Static("PingPong",
                [](float t, float length) {
                    // Wrapping over twice the length gives one full trip, out and back, so the
                    // fold on the next line has a rising half and a falling half to work with.
                    float x = Repeat(t, length * 2);
                    // Folds the trip at its midpoint. With length 3, t = 4 gives x = 4 and 3 - |4
                    // - 3| = 2, one step into the way back. For t = -1, x wraps to 5 and the
                    // result is 1, so the wave is symmetric around zero.
                    return length - std::fabs(x - length);
                })
        .Static("SmoothStep",
                [](float from, float to, float t) {
                    // The clamp has to come before the cubic, which runs back out of the 0..1
                    // range for t outside it and would throw the result past the ends.
                    t = std::clamp(t, 0.0f, 1.0f);
                    // The curve 3t² - 2t³ has slope zero at t = 0 and t = 1, which gives the
                    // gentle start and stop. For example, t = 0.25 becomes -0.03125 + 0.1875 =
                    // 0.15625, behind the straight line, while 0.5 stays 0.5.
                    t = -2.0f * t * t * t + 3.0f * t * t;
                    // The two weights add up to 1, so the result lies between the ends, apart from
                    // rounding. From 10 to 20 with the eased 0.15625 it is 3.125 + 8.4375 =
                    // 11.5625.
                    return to * t + from * (1.0f - t);
                })
        .Static("DeltaAngle", &DeltaAngle)
        .Static("LerpAngle",
                [](float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); })
        .Static("IsPowerOfTwo", [](int v) { return v > 0 && (v & (v - 1)) == 0; })
        .Static("NextPowerOfTwo",
                [](int v) {
                    // Zero and negative input is answered here, because the loop below starts at 1
                    // and would return 1 for it.
                    if (v <= 0) return 0;
                    // Doubles from 1 until v is reached: for v = 5 it goes 1, 2, 4, 8, and for v =
                    // 8 it stops at 8 because the test is strict. The second condition ends the
                    // loop at 1 << 30, the largest power of two a 32-bit int holds, so the shift
                    // never runs into the sign bit.
                    int p = 1;
                    while (p < v && p < (1 << 30)) p <<= 1;
                    return p;
                })
        .Static("SmoothDamp",
                [](float cur, float target, binding::Ref<float> velocity, float smoothTime,
                   std::optional<float> maxSpeed, std::optional<float> deltaTime) {
                    // The critically damped spring the scripts' camera code expects.
                    float st = std::max(0.0001f, smoothTime);
                    // Without an explicit step the frame's own delta is used, so a script that
                    // calls this once per frame can leave it out. Pass deltaTime when the calls
                    // follow another clock.
                    float dt = deltaTime.value_or(engine::Time::deltaTime());
                    // The stiffness omega is the inverse of the smoothing time, so a shorter time
                    // makes a stiffer spring. Keeping st at 0.0001 or more, as the line above
                    // does, prevents a division by zero for a smoothTime of 0.
                    float omega = 2.0f / st, x = omega * dt;
                    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
                    // The spring works on the offset from the target, positive when cur lies above
                    // it. The true target is saved in original because target is overwritten below
                    // and the overshoot test still needs the real one.
                    float change = cur - target, original = target;
                    // Limits speed by limiting how far away the spring may think its target is: a
                    // maxSpeed of 10 with st = 0.5 allows an offset of 5. Leaving maxSpeed out
                    // gives infinity, and the clamp then changes nothing.
                    float maxChange = maxSpeed.value_or(std::numeric_limits<float>::infinity()) * st;
                    // maxSpeed must not be negative, as the lower bound would then exceed the
                    // upper one, which std::clamp does not allow.
                    change = std::clamp(change, -maxChange, maxChange);
                    // Moves the working target to match the limited offset. With cur = 0, a target
                    // of 100 and a limit of 5, change is -5 and the spring aims at 5 for this
                    // step.
                    target = cur - change;
                    // Both the new velocity and the new position are built from temp. It has to be
                    // taken before the next line overwrites the velocity it reads.
                    float temp = (*velocity + omega * change) * dt;
                    *velocity = (*velocity - omega * temp) * e;
                    // Adds the decayed offset to the working target. With cur 0, target 10,
                    // velocity 0, smoothTime 1 and a step of 0.5, omega is 2 and x is 1; change
                    // and temp are both -10, so the result is 10 - 20 * 0.368, about 2.63, and the
                    // velocity is about 7.37.
                    float out = target + (change + temp) * e;
                    // Both comparisons agree when the step went past the real target: moving up,
                    // out is above it; moving down, out is at or below it. In the trace above 10
                    // is greater than 0 but 2.63 is not greater than 10, so the step stands. From
                    // 9.9 with a high velocity, a result of 10.2 would be caught.
                    if ((original - cur > 0.0f) == (out > original)) {
                        // out is set before the velocity is recomputed, so the difference on the
                        // next line is zero and, with a positive step, so is the velocity. Keeping
                        // the old speed would push the value past the target again on the
                        // following call.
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

// The outside entry point of these registrations. Each block describes one script class, and its
// Note entries refer to members by name, so a renamed member needs its note renamed as well.
void RegisterKinds(binding::Registry& r) {
    using engine::Keyframe;
    // Two factories serve the constructor and the arguments decide between them: none, or time and
    // value with optional tangents. A key given a time alone matches neither parameter list.
    r.Value<Keyframe>("Engine.Keyframe")
        .Summary("One key of an animation curve: time, value and the tangents on either side.")
        .Factory([](float t, float v, std::optional<float> in, std::optional<float> out) {
            // The braces fill the key in the order time, value, in tangent, out tangent. Each
            // missing tangent becomes 0 by itself, so a key made from (1, 5) holds 1, 5, 0, 0 and
            // is flat on both sides.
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
    // The number of live particles follows from rate and lifetime. With the defaults, 10 per
    // second living 5 seconds settle at 50; a rate of 300 would lead to 1500, which maxParticles
    // holds at 1000. The Stop lambda turns a missing argument into false, so a plain Stop lets the
    // live particles run out and IsAlive stays true until they are gone. Code that waits for an
    // effect to finish should therefore test IsAlive and not isPlaying.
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
        .Property("particleCount", &ParticleSystem::particleCount)
        .Note("duration", "Seconds of one emission cycle (default 5); a non-looping system stops at its end.")
        .Note("loop", "Whether a new cycle starts after duration (default true).")
        .Note(
            "startLifetime",
            "Seconds a particle lives (default 5): with emissionRate it sets how many are alive at once, and "
            "how long particles outlast a stop or an Emit.")
        .Note("startSpeed", "Speed of new particles; kept as state (default 5).")
        .Note("startSize", "Size of new particles; kept as state (default 1).")
        .Note("startColor", "Colour of new particles; kept as state (default white).")
        .Note("simulationSpeed",
              "Multiplies the frame clock for this system (default 1); Simulate ignores it.")
        .Note("playOnAwake", "Whether it plays when its component wakes (default true).")
        .Note("maxParticles", "The most particles alive at once (default 1000).")
        .Note("emissionRate", "Particles emitted per second while playing (default 10).")
        .Note("Play", "Starts emitting, or resumes after Pause; time restarts at 0 unless it was playing.")
        .Note("Pause", "Freezes the system: the frame clock stops advancing it until Play.")
        .Note("Stop",
              "Stops emitting; live particles die one startLifetime later, or at once when clear is true.",
              P{"clear"})
        .Note("Clear", "Removes every live particle now; a playing system goes on emitting.")
        .Note("Emit",
              "Adds count particles at once, up to maxParticles; they live startLifetime from the latest "
              "Emit. Nothing for count <= 0.",
              P{"count"})
        .Note("Simulate", "Advances the system by t seconds at once, also when paused.", P{"t"})
        .Note("IsAlive", "Whether it is emitting or still has live particles.")
        .Note("isPlaying", "Whether it plays and is not paused.")
        .Note("isPaused", "Whether Pause was called since the last Play or Stop.")
        .Note("isStopped", "Whether it neither plays nor has live particles.")
        .Note("isEmitting", "Whether it emits now: playing and not paused.")
        .Note("time", "Seconds into the current cycle; it wraps at duration while looping.")
        .Note("particleCount",
              "How many particles are alive: those of the rate (at most emissionRate times startLifetime) "
              "plus those of Emit, at most maxParticles.")
        .Example(R"(local ps = CS.Engine.GameObject("sparks"):AddComponent(CS.Engine.ParticleSystem)
ps.emissionRate = 20
ps.startLifetime = 0.5
ps:Play()
ps:Simulate(1)
assert(ps.isPlaying and ps.particleCount == 10)  -- 20 per second, each lives half a second
ps:Emit(5)
assert(ps.particleCount == 15)
ps:Stop(true)
assert(ps.isStopped and not ps:IsAlive()))");

    using engine::VideoPlayer;
    // time is a property with a setter, so assignments pass through SetTime, which deals with
    // negative and non-finite values; a plain field could not do that. frame has no setter, so a
    // script that wants a certain frame sets time instead: frame 45 at 30 frames per second is
    // time 1.5. The cast gives scripts a signed 64-bit number whatever integer type the engine
    // returns. A length left at 0 means the end is never reached, so loopPointReached does not
    // fire.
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
        .Event("loopPointReached", &VideoPlayer::loopPointReached)
        .Note("url", "The video's address or file; kept as state, nothing is decoded.")
        .Note("isLooping",
              "Whether time wraps to 0 at length; otherwise the player stops there (default false).")
        .Note("playOnAwake", "Whether it plays when its component wakes, if url is set (default true).")
        .Note("playbackSpeed", "Multiplies the frame clock (default 1).")
        .Note("length",
              "The video's length in seconds as the content gives it; 0 (unknown) lets time run on.")
        .Note("frameRate", "Frames per second that frame counts by (default 30).")
        .Note("volume", "Kept as state; nothing sounds (default 1).")
        .Note("Prepare", "Marks the player prepared; nothing is loaded.")
        .Note("Play", "Starts or resumes the clock (it also marks the player prepared).")
        .Note("Pause", "Holds the clock where it is; Play resumes it.")
        .Note("Stop", "Stops and puts time back to 0.")
        .Note("isPrepared", "Whether Prepare or Play was called.")
        .Note("isPlaying", "Whether the clock runs: playing and not paused.")
        .Note("isPaused", "Whether Pause was called since the last Play or Stop.")
        .Note("time", "Seconds into the video; negative or non-finite values set 0.")
        .Note("frame", "The frame at time: the whole part of time times frameRate.")
        .Note("loopPointReached",
              "Called when time reaches length: at each wrap of a looping video, or once at the end of "
              "another, which then stops.")
        .Example(R"(local v = CS.Engine.GameObject("intro"):AddComponent(CS.Engine.VideoPlayer)
v.length = 2
v.time = 1.5
assert(v.frame == 45 and not v.isPlaying)
v:Play()
assert(v.isPlaying and v.isPrepared)
v:Pause()
assert(v.isPaused and not v.isPlaying)
v:Stop()
assert(v.time == 0 and not v.isPaused))");

    using engine::GraphicRaycaster;
    // Raycast needs a lambda because the engine returns hit records, while scripts get a plain
    // list of objects.
    r.Class<GraphicRaycaster>("Engine.GraphicRaycaster")
        .Summary("The raycaster of one canvas: its objects under a screen point, topmost first.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Method("Raycast",
                [](const GraphicRaycaster& g, engine::Vector2 p) {
                    // The list starts empty and is returned even when nothing was hit, so a script
                    // can loop over it or take its length without testing for nil.
                    std::vector<engine::Ref<engine::GameObject>> out;
                    // Takes just the object from each hit and keeps the engine's order, so the
                    // first entry is the topmost one. The rest of the hit record is dropped.
                    for (const auto& hit : g.Raycast(p)) out.push_back(hit.gameObject);
                    return out;
                })
        .Note("ignoreReversedGraphics", "Kept as state: back-facing graphics are tested like any other.")
        .Note("Raycast",
              "The objects on this raycaster's object and below whose raycast-target graphics contain the "
              "screen point (in pixels), on screen-space canvases.",
              P{"screenPoint"},
              "a list, topmost first; empty without an active EventSystem or with the raycaster disabled.");

    // RegisterMathf is in the unnamed namespace, and this is the one call to it; without it
    // scripts would have no Mathf class.
    RegisterMathf(r);

    using engine::Resources;
    // No constructor or factory is registered, so LoadAsync is where a script gets a request.
    // isDone is both a property and a method, so req.isDone and req:IsDone() both work. Since the
    // first question triggers the read, a loop that waits for isDone ends on its first check, and
    // the time for reading the file is spent there.
    r.Class<engine::ResourceRequest>("Engine.ResourceRequest")
        .Summary("A load of a built-in resource; reading asset completes it.")
        .Property("isDone", &engine::ResourceRequest::isDone)
        .Method("IsDone", &engine::ResourceRequest::IsDone)
        .Property("progress", &engine::ResourceRequest::progress)
        .Property("asset", &engine::ResourceRequest::asset)
        .Note("isDone",
              "True: the file is read (or found missing) the first time the request is asked about.")
        .Note("IsDone", "The same as isDone.")
        .Note("progress", "1: the load is done once anything is asked.")
        .Note("asset", "The loaded resource; nil when there is none of that path and type.");
    // A key type for a class with static entries alone, declared inside the function because
    // nothing outside this block uses it.
    struct ResourcesStatics {};
    r.Class<ResourcesStatics>("Engine.Resources")
        .Summary("Assets packed into the application (its Resources folder), by path without extension.")
        .Static("Load",
                [](const std::string& path, std::optional<binding::Type> t) {
                    // The type is passed on as an optional, so a call without one still goes
                    // through ResourceTypeOf, which turns the script's type into the filter Load
                    // expects.
                    return Resources::Load(path, binding::ResourceTypeOf(t));
                })
        .Static("LoadAsync",
                [](const std::string& path, std::optional<binding::Type> t) {
                    // Uses the same conversion as Load, so both functions accept the same types. A
                    // missing file does not show here: the request comes back either way and later
                    // reports isDone true and progress 1 with a nil asset, so scripts must test
                    // asset to know whether the load worked.
                    return Resources::LoadAsync(path, binding::ResourceTypeOf(t));
                })
        .Note(
            "Load",
            "Loads \"<dataPath>/Resources/<path>\" plus .txt, .bytes, .json or .lua as a TextAsset, or .png "
            "as a Texture2D named after the file; type (TextAsset, Texture2D or Object) narrows the choice.",
            P{"path", "type"},
            "the asset; nil when there is none, for another type, or for a path with \"..\" or a root.")
        .Note("LoadAsync", "Load as a request whose asset is read when it is first asked about.",
              P{"path", "type"})
        .Example(R"(local R = CS.Engine.Resources
assert(R.Load("no/such/file") == nil and R.Load("../outside") == nil)
local req = R.LoadAsync("no/such/file", CS.Engine.TextAsset)
assert(req.isDone and req.progress == 1 and req.asset == nil))");

    // These entries let scripts written for an immediate-mode GUI run without one. The two
    // conversions return their argument, so converting back and forth changes nothing. The control
    // ids have no setter and read 0 on each call. ExitGUI returns normally, so the lines after a
    // call to it still run.
    r.Class<GUIUtilityStatics>("Engine.GUIUtility")
        .Summary(
            "The immediate-mode GUI's utility; it has no GUI matrix, so GUI and screen points are the same.")
        .Static("ScreenToGUIPoint", [](engine::Vector2 p) { return p; })
        .Static("GUIToScreenPoint", [](engine::Vector2 p) { return p; })
        .StaticProperty("hotControl", [] { return 0; })
        .StaticProperty("keyboardControl", [] { return 0; })
        .Static("ExitGUI", [] {})
        .Note("ScreenToGUIPoint", "The same point: GUI and screen points are the same here.",
              P{"screenPoint"})
        .Note("GUIToScreenPoint", "The same point: GUI and screen points are the same here.", P{"guiPoint"})
        .Note("hotControl", "Always 0: no control holds the pointer in this GUI.")
        .Note("keyboardControl", "Always 0: no control holds the keyboard focus in this GUI.")
        .Note("ExitGUI", "Does nothing (the GUI here never needs to end a pass early).");
}

}  // namespace mrv::lua_engine
