/*
 * Drives one OpenAL source on behalf of a scene component. Play creates the source on demand, has
 * Sync bind the clip's buffer and copy the settings, then starts it or records a start frame for
 * AudioOutput::Advance to act on. Advance also calls Sync again while the source is attached, so
 * changed fields are picked up. A pending start is an absolute frame of game time, with -1 meaning
 * none.
 */
#include "engine/audio/audio_source.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

AudioSource::~AudioSource() {
    Release();
}

// Without a world or a working output this returns false and Play does nothing; a later Play tries
// again.
bool AudioSource::EnsureSource() {
    if (source_) return true;
    if (!out_) out_ = AudioOutput::Current();
    if (!out_ || !out_->Open()) return false;
    out_->MakeCurrent();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return false;
    source_ = s;
    out_->Attach(this);
    return true;
}

// May run twice, from OnDestroy and again from the destructor; the second run finds source_ at 0.
// Unbinding the buffer lets AudioOutput's sweep delete it.
void AudioSource::Release() {
    if (!out_) return;
    out_->Detach(this);
    if (source_) {
        out_->MakeCurrent();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        source_ = 0;
    }
    boundBuffer_ = 0;
    pendingStart_ = -1;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Release();
}

void AudioSource::Sync() {
    if (!source_) return;
    // There is no partial blend: from 0.5 up the sound is positioned, below that it plays flat.
    bool is3D = spatialBlend >= 0.5f;
    unsigned want = 0;
    if (clip) want = out_->BufferFor(clip.shared(), !is3D);
    if (want != boundBuffer_) {
        // A different clip (or the clip's other channel layout): the source restarts on the new buffer.
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(want));
        boundBuffer_ = want;
        // The new buffer plays from its beginning. A paused source is started and paused again at
        // once, so that UnPause still finds it in the paused state.
        if (want && (state == AL_PLAYING || state == AL_PAUSED)) {
            alSourcePlay(source_);
            if (state == AL_PAUSED) alSourcePause(source_);
        }
    }
    alSourcef(source_, AL_GAIN, mute ? 0.0f : std::max(volume, 0.0f));
    // OpenAL needs a positive pitch, so zero and negative values become 0.01.
    alSourcef(source_, AL_PITCH, std::clamp(pitch, 0.01f, 3.0f));
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (is3D) {
        Vector3 p;
        if (auto t = transform()) p = t->position();
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
        alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
        // Keeps the far limit from falling below the near one: a minimum of 10 with a maximum of 5
        // gives 10 and 10.
        float lo = std::max(minDistance, 0.0f), hi = std::max(maxDistance, lo);
        alSourcef(source_, AL_REFERENCE_DISTANCE, lo);
        alSourcef(source_, AL_MAX_DISTANCE, hi);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcei(source_, AL_DISTANCE_MODEL,
                  rolloffMode == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED
                                                          : AL_INVERSE_DISTANCE_CLAMPED);
    } else {
        // A relative position of zero sits on the listener, and direct channels send left and
        // right to the outputs without panning.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void AudioSource::Play(double delaySeconds) {
    if (IsDestroyed() || !EnsureSource()) return;
    out_->MakeCurrent();
    alSourceStop(source_);
    paused_ = false;
    pendingStart_ = -1;
    pausedWait_ = -1;
    // Must precede StartNow, which plays only if a buffer is bound.
    Sync();
    // A delay of 0.5 s at game time 2 s gives frame 2.5 * 44100 = 110250; zero or negative delays
    // start at once.
    if (delaySeconds > 0)
        pendingStart_ = std::llround((out_->now() + delaySeconds) * AudioOutput::kRate);
    else
        StartNow();
}

void AudioSource::StartNow() {
    pendingStart_ = -1;
    if (!source_) return;
    out_->MakeCurrent();
    alSourceRewind(source_);
    if (boundBuffer_) alSourcePlay(source_);
}

void AudioSource::Stop() {
    pendingStart_ = -1;
    pausedWait_ = -1;
    paused_ = false;
    if (!source_) return;
    out_->MakeCurrent();
    alSourceStop(source_);
}

void AudioSource::Pause() {
    // Has to be asked before paused_ is set, because isPlaying returns false for a paused source.
    if (!isPlaying()) return;
    paused_ = true;
    if (pendingStart_ >= 0) {
        // Still waiting for its delay: the rest of the wait resumes with it.
        pausedWait_ = pendingStart_ - std::llround(out_->now() * AudioOutput::kRate);
        pendingStart_ = -1;
        return;
    }
    out_->MakeCurrent();
    alSourcePause(source_);
}

void AudioSource::UnPause() {
    if (!paused_ || !source_) return;
    paused_ = false;
    if (pausedWait_ >= 0) {
        // A sound due at frame 110250 and paused at 2.2 s (97020) has 13230 frames left; resumed
        // at 5 s it is due at 220500 + 13230 = 233730.
        pendingStart_ = std::llround(out_->now() * AudioOutput::kRate) + pausedWait_;
        pausedWait_ = -1;
        return;
    }
    out_->MakeCurrent();
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A source that is no longer paused in OpenAL, for instance one stopped meanwhile, is not
    // started again.
    if (state == AL_PAUSED) alSourcePlay(source_);
}

bool AudioSource::isPlaying() const {
    if (!source_ || IsDestroyed() || paused_) return false;
    if (pendingStart_ >= 0) return true;  // waiting for its start delay
    out_->MakeCurrent();
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioSource::time() const {
    // A sound waiting for its delay reports 0, whatever offset the source holds.
    if (!source_ || pendingStart_ >= 0) return 0;
    out_->MakeCurrent();
    ALfloat t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSource::SetTime(float seconds) {
    if (!source_) return;
    out_->MakeCurrent();
    alSourcef(source_, AL_SEC_OFFSET, std::max(seconds, 0.0f));
}

}  // namespace engine
