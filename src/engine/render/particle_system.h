#pragma once
// A particle emitter as state: the host draws no particles, but scripts start, stop, pause and read it,
// and time advances it on the frame clock (emission by rate, particles living their lifetime).
#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

namespace engine {

class ParticleSystem : public Behaviour {
  public:
    // The main module's settings.
    float duration = 5;
    bool loop = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    float simulationSpeed = 1;
    bool playOnAwake = true;
    int maxParticles = 1000;
    float emissionRate = 10;  // particles per second

    void Play();
    void Pause() { paused_ = true; }
    // Stops emitting; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Clear() { stream_ = 0, burst_ = 0, carry_ = 0; }
    // Adds particles at once, up to maxParticles; they live startLifetime from the latest Emit.
    void Emit(int count);
    // Advances by `t` seconds without the frame clock.
    void Simulate(float t);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particleCount() == 0; }
    bool isEmitting() const { return playing_ && !paused_; }
    bool IsAlive() const { return playing_ || particleCount() > 0; }
    float time() const { return time_; }
    int particleCount() const;

    void Awake() override;
    void Update() override;

  private:
    void Advance(float dt);
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float carry_ = 0;         // fractional particles not yet emitted
    int stream_ = 0;          // particles from the emission rate
    int burst_ = 0;           // particles from Emit
    float burstAge_ = 0;      // seconds since the latest Emit
    float sinceStopped_ = 0;  // particles die out one lifetime after emission stops
};

}  // namespace engine
