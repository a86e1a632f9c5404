#pragma once
// An audio source playing through the world's sound output (OpenAL Soft). Settings are pushed to the
// real source once per frame, before the output mixes; `isPlaying` and `time` read the real source state.
// A 2D source (spatialBlend below 0.5) plays unpanned at its volume; a 3D one is placed at its object's
// position, with the distance roll-off between minDistance and maxDistance.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/audio_clip.h"
#include "engine/scene/behaviour.h"

namespace engine {

class AudioOutput;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
  public:
    ~AudioSource() override;

    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    float minDistance = 1;
    float maxDistance = 500;
    float spatialBlend = 0;  // 0: 2D, 1: 3D
    bool loop = false;
    bool playOnAwake = true;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    // Starts the clip after `delaySeconds` of game time (restarting it when already playing).
    void Play(double delaySeconds = 0);
    void PlayDelayed(float delaySeconds) { Play(delaySeconds); }
    void Stop();
    void Pause();
    void UnPause();
    // Playing or waiting for its start delay, not paused; a non-looping clip stops at its end.
    bool isPlaying() const;
    // Seconds into the clip (0 before the start delay has passed).
    float time() const;
    void SetTime(float seconds);

    // With playOnAwake, a source that has its clip when it wakes or is enabled plays it.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- used by the output
    void Sync();
    int64_t pendingStartFrame() const { return pendingStart_; }
    void StartNow();

  private:
    bool EnsureSource();
    void Release();
    std::shared_ptr<AudioOutput> out_;
    unsigned source_ = 0;
    unsigned boundBuffer_ = 0;
    int64_t pendingStart_ = -1;  // output frame at which a delayed Play starts
    int64_t pausedWait_ = -1;    // frames of delay left when paused while waiting
    bool paused_ = false;
};

// Where the 3D sources are heard from: the first enabled listener's position (the origin without one).
class AudioListener : public Behaviour {};

}  // namespace engine
