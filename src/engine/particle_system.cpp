/*
 * Tracks a particle count and a playback clock rather than single particles. Update and Simulate
 * both feed Advance, which adds births while playing and, once stopped, holds the count until
 * startLifetime has passed.
 */
#include "engine/particle_system.h"

#include <algorithm>

#include "engine/time.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Only a start from the stopped state rewinds the clock; a paused system that is still playing
    // resumes where it was.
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
    if (count > 0) particleCount_ = std::min(maxParticles, particleCount_ + count);
}

void ParticleSystem::Simulate(float t) {
    // Works even while paused, and t is not multiplied by simulationSpeed.
    Advance(t);
}

void ParticleSystem::Update() {
    if (!paused_) Advance(Time::deltaTime() * simulationSpeed);
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        time_ += dt;
        if (time_ >= duration && !loop) {
            playing_ = false;
            sinceStopped_ = 0;
        } else if (loop && duration > 0 && time_ >= duration) {
            // Drops all whole loops at once: duration 2 and time_ 5 leave 5 - 2 * 2 = 1.
            time_ -= duration * static_cast<float>(static_cast<int>(time_ / duration));
        }
        // Steady state: rate × lifetime particles alive at once.
        carry_ += emissionRate * dt;
        // The fraction carries over, so low rates still emit: at rate 10 and dt 0.016 each step
        // adds 0.16 and the seventh gives the first particle.
        int born = static_cast<int>(carry_);
        carry_ -= static_cast<float>(born);
        int steady = static_cast<int>(emissionRate * startLifetime);
        particleCount_ = std::min({maxParticles, std::max(steady, 0), particleCount_ + born});
        return;
    }
    sinceStopped_ += dt;
    // The remaining particles vanish together, not one by one.
    if (sinceStopped_ >= startLifetime) particleCount_ = 0;
}

}  // namespace engine
