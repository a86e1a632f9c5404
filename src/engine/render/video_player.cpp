/*
 * Advances a playback clock by scaled frame time and, on reaching a known length, either wraps or
 * stops it before raising the event, so listeners see the updated state.
 */
#include "engine/render/video_player.h"

#include <cmath>

#include "engine/frame/time.h"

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

void VideoPlayer::SetTime(double t) {
    time_ = std::isfinite(t) && t > 0 ? t : 0;
}

int64_t VideoPlayer::frame() const {
    double f = std::floor(time_ * frameRate);
    // Written as a negation so that NaN gives 0 too.
    if (!(f > 0)) return 0;
    // Casting a double beyond the 64-bit range is undefined, so values near the limit saturate
    // first.
    return f >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(f);
}

void VideoPlayer::Update() {
    if (!isPlaying()) return;
    time_ += Time::deltaTime() * playbackSpeed;
    if (length <= 0 || time_ < length) return;
    if (isLooping) {
        // One step may pass several loop points (a large time set by a script): wrap at once.
        time_ = std::isfinite(time_) ? std::fmod(time_, length) : 0;
    } else {
        time_ = length;
        playing_ = false;
    }
    loopPointReached.Invoke();
}

}  // namespace engine
