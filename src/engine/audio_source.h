#pragma once
// An audio source without sound output: it keeps a playback position on the game clock (clip length,
// start delay, loop, pause), so that "is it still playing" has the same answer as on a device.
#include <string>

#include "engine/assets/audio_clip.h"
#include "engine/behaviour.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    float volume = 1;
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

private:
    double Now() const;
    double startAt_ = 0;   // game time at which the clip starts
    double pausedAt_ = -1; // game time at which it was paused, or -1
    bool playing_ = false;
};

}  // namespace engine
