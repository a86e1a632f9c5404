/*
 * Models an emitter as two counters, not single particles: one fed by the emission rate, one by
 * Emit. Update and Simulate both go through Advance, which ages the burst, then either emits or
 * lets the stream die out. Both counters share the limit maxParticles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/frame/time.h"

namespace engine {

namespace {
// A particle count from a float the content or a script chose: NaN and negatives give 0, huge values cap.
int Count(float v) {
    if (!(v > 0)) return 0;
    return v >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}
int Capped(int64_t n, int max) {
    return static_cast<int>(std::clamp<int64_t>(n, 0, std::max(max, 0)));
}
}  // namespace

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // A paused system still counts as playing, so Play resumes it at its old time.
    if (!playing_) time_ = 0;
    playing_ = true;
    paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    sinceStopped_ = 0;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // The burst gets only the room the stream leaves: with a limit of 1000 and 50 streamed,
    // Emit(2000) gives 950.
    burst_ = Capped(static_cast<int64_t>(burst_) + count, maxParticles - stream_);
    burstAge_ = 0;
}

int ParticleSystem::particleCount() const {
    return Capped(static_cast<int64_t>(stream_) + burst_, maxParticles);
}

void ParticleSystem::Simulate(float t) {
    Advance(t);
}

void ParticleSystem::Update() {
    if (!paused_) Advance(Time::deltaTime() * simulationSpeed);
}

void ParticleSystem::Advance(float dt) {
    // The negated test also turns away NaN.
    if (!(dt > 0)) return;
    burstAge_ += dt;
    if (burstAge_ >= startLifetime) burst_ = 0;
    if (playing_) {
        time_ += dt;
        if (time_ >= duration && !loop) {
            playing_ = false;
            sinceStopped_ = 0;
        } else if (loop && duration > 0 && time_ >= duration) {
            time_ = std::isfinite(time_) ? std::fmod(time_, duration) : 0;
        }
        // Steady state: rate × lifetime particles alive at once.
        carry_ += emissionRate * dt;
        // At rate 10 and lifetime 5, a step of 0.25 s makes 2.5: two join the stream, 0.5 is
        // carried on, and the stream levels off at 50.
        float whole = std::floor(carry_);
        carry_ = std::isfinite(carry_) ? carry_ - whole : 0;
        int steady = Count(emissionRate * startLifetime);
        stream_ =
            Capped(std::min<int64_t>(steady, static_cast<int64_t>(stream_) + Count(whole)), maxParticles);
        return;
    }
    sinceStopped_ += dt;
    if (sinceStopped_ >= startLifetime) stream_ = 0;
}

}  // namespace engine
