#include "audio/audio_effect.h"

#include "engine/game_object.h"
#include "engine/transform.h"

void AudioEffect::Init(float volume, float minDistance, float maxDistance) {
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
    isFinish = false;
    isActive = true;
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

void AudioEffect::Stop() {
    if (adSource) adSource->Stop();
    isPause = false;
    isFinish = true;
}
