/*
 * Models playback purely as arithmetic on the game clock; no sound is produced. Play stores a
 * start time, Pause freezes the clock reading, and isPlaying and time work out their answers from
 * these on each call, so no per-frame update is needed.
 */
#include "engine/audio_source.h"

#include <cmath>

#include "engine/time.h"

namespace engine {

double AudioSource::Now() const { return Time::timeAsDouble(); }

void AudioSource::Play(double delaySeconds) {
    startAt_ = Now() + (delaySeconds > 0 ? delaySeconds : 0);
    pausedAt_ = -1;
    playing_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    pausedAt_ = -1;
}

void AudioSource::Pause() {
    if (isPlaying()) pausedAt_ = Now();
}

void AudioSource::UnPause() {
    if (pausedAt_ < 0) return;
    // Started at 10, paused at 12 and resumed at 15, the start moves to 13, so the position is
    // still 2.
    startAt_ += Now() - pausedAt_;  // the paused span does not count
    pausedAt_ = -1;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || pausedAt_ >= 0 || IsDestroyed()) return false;
    if (loop) return true;
    if (!clip) return false;  // nothing to play: ends at once
    return Now() < startAt_ + clip->length();
}

float AudioSource::time() const {
    if (!playing_ || !clip) return 0;
    double now = pausedAt_ >= 0 ? pausedAt_ : Now();
    double t = now - startAt_;
    if (t <= 0) return 0;
    double len = clip->length();
    if (len <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(t, len));
    return static_cast<float>(t < len ? t : len);
}

}  // namespace engine
