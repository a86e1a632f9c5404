#pragma once
// A video player as state: the host decodes no video, but a player keeps its source, playback flags and
// clock, and its time runs on the frame clock while it plays. `length` is given by the content (0 when
// unknown: the time then just runs).
#include <cstdint>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class VideoPlayer : public Behaviour {
  public:
    std::string url;
    bool isLooping = false;
    bool playOnAwake = true;
    float playbackSpeed = 1;
    double length = 0;
    float volume = 1;

    void Prepare() { prepared_ = true; }
    void Play();
    void Pause() { paused_ = true; }
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    double time() const { return time_; }
    // Negative and non-finite times give 0.
    void SetTime(double t);
    // The frame at `time`, within the range of a 64-bit count.
    int64_t frame() const;
    float frameRate = 30;

    // Called when a non-looping video reaches its end, and at each loop point of a looping one.
    UIEvent<> loopPointReached;

    void Awake() override;
    void Update() override;

  private:
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
};

}  // namespace engine
