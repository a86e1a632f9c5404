#include "audio/audio_manager.h"

#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/transform.h"

void AudioManager::Init() {
    volMusic = engine::PlayerPrefs::GetFloat("volMusic", volMusic);
    volSound = engine::PlayerPrefs::GetFloat("volSound", volSound);
    volVoice = engine::PlayerPrefs::GetFloat("volVoice", volVoice);

    auto go = engine::GameObject::Create("objMusic");
    go->transform()->SetParent(transform());
    adMusic = go->AddComponent<AudioEffect>();
    adMusic->Init(volMusic, minDistance, maxDistance);
    adMusic->SetParm(true, false, 0, 0, 0, nullptr, m_objMusicKey, "", false);
}

void AudioManager::Dispose() {
    if (adMusic) engine::Object::Destroy(adMusic->gameObject());
    adMusic = nullptr;
}
