/*
 * Models playback as a clock that adds scaled frame time to a position and raises an event at the
 * end.
 */
#include "engine/video_player.h"

#include "engine/time.h"

namespace engine {

void VideoPlayer::Awake() {
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::Play() {
    prepared_ = true;
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void VideoPlayer::Update() {
    if (!isPlaying()) return;
    time_ += Time::deltaTime() * playbackSpeed;
    if (length <= 0 || time_ < length) return;
    // At length 2, a position of 5 wraps to 1 and still raises one event.
    if (isLooping) {
        while (time_ >= length) time_ -= length;
    } else {
        time_ = length;
        playing_ = false;
    }
    loopPointReached.Invoke();
}

}  // namespace engine
