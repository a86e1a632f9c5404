/*
 * Drives one audio source through a sound's life and reports its end. Init prepares the source,
 * SetParm arms the player with position and callback, and Play starts the clip once it is there.
 * Update then polls each frame, and when the sound has ended it disarms the player and runs the
 * callbacks. The flags isActive, isPause and isFinish together with loadingPath decide what Update
 * sees as ended.
 */
#include "audio/audio_effect.h"

#include <exception>

#include "audio/audio_manager.h"
#include "core/logger.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace audio {

void AudioEffect::Init(float volume, float minDistance, float maxDistance) {
    // Without a game object adSource stays as it was, possibly null, which is why the other
    // methods test it.
    auto go = gameObject();
    if (!go) return;
    adSource = go->GetComponent<engine::AudioSource>();
    if (!adSource) {
        adSource = go->AddComponent<engine::AudioSource>();
        adSource->playOnAwake = false;
    }
    adSource->volume = volume;
    adSource->minDistance = minDistance;
    adSource->maxDistance = maxDistance;
    adSource->rolloffMode = engine::AudioRolloffMode::Linear;
    isDestroy = false;
}

void AudioEffect::SetParm(bool isLoop, bool is3D, float pos_x, float pos_y, float pos_z,
                          std::function<void()> cbFinish, std::string oKey, std::string path, bool bAttach) {
    // Arms the player for Update. Before the next Update the caller must either call Play or set
    // loadingPath, otherwise a silent source is taken for a finished sound.
    isFinish = false;
    isActive = true;
    loadingPath.clear();
    cBackFinish = std::move(cbFinish);
    if (auto t = transform()) t->SetPosition({pos_x, pos_y, pos_z});
    if (adSource) {
        adSource->loop = isLoop;
        adSource->spatialBlend = is3D ? 1.0f : 0.0f;
    }
    audioPath = std::move(path);
    objKey = std::move(oKey);
    isAttach = bAttach;
}

void AudioEffect::Play(const engine::Ref<engine::AudioClip>& clip, float delay) {
    // From here on the source itself tells whether the sound is still going.
    loadingPath.clear();
    if (!adSource) return;
    adSource->clip = clip;
    adSource->Play(delay);
}

void AudioEffect::Stop() {
    if (adSource) adSource->Stop();
    isPause = false;
    // Runs no callback itself; if the player is active, the next Update reports the end.
    isFinish = true;
    loadingPath.clear();
}

void AudioEffect::Pause() {
    // Does nothing while the clip is still loading, since the source is not playing yet.
    if (adSource && adSource->isPlaying()) {
        adSource->Pause();
        isPause = true;
    }
}

void AudioEffect::Continue() {
    isPause = false;
    if (!adSource) return;
    // A paused source resumes where it stopped; a stopped one starts again.
    adSource->UnPause();
    if (!adSource->isPlaying()) adSource->Play();
}

void AudioEffect::SetAudioVolumn(float vol) {
    if (adSource) adSource->volume = vol;
}
void AudioEffect::SetMaxDistance(float maxDistance) {
    if (adSource) adSource->maxDistance = maxDistance;
}
void AudioEffect::SetMinDistance(float minDistance) {
    if (adSource) adSource->minDistance = minDistance;
}

void AudioEffect::OnFinishCallback() {
    if (cBackFinishCallback) {
        // Moved out and cleared before the call, so the hook fires once and may install a new one
        // for the next sound.
        auto hook = std::move(cBackFinishCallback);
        cBackFinishCallback = nullptr;
        hook(objKey, audioPath, this);
    }
    if (cBackFinish) {
        // Cleared before the call: the callback may start a new sound on this very player.
        auto cb = std::move(cBackFinish);
        cBackFinish = nullptr;
        // A std::exception from the caller's code is logged here and does not escape into the
        // frame update.
        try {
            cb();
        } catch (const std::exception& e) {
            Logger::LogError("audio finish callback got exception {0}", e.what());
        }
    }
}

void AudioEffect::Update() {
    if (!isActive || isPause) return;
    // Three ways to end: no source, Stop was called, or the source fell silent with no clip
    // pending. The isPause test above keeps a paused, silent source from matching the last one.
    bool ended = !adSource || isFinish || (loadingPath.empty() && !adSource->isPlaying());
    if (!ended) return;
    isActive = false;  // before the callbacks, which may arm the player again
    OnFinishCallback();
}

void AudioEffect::OnDestroy() {
    // Set before the manager is told, so it already sees the player as destroyed. The manager may
    // be gone by then, hence the null test.
    isDestroy = true;
    if (auto am = AudioManager::mInstance) am->AudioEffectDestroyed(this);
}

}  // namespace audio
