/*
 * Starts music and sounds and decides which player carries each one. A sound request is checked
 * against the copy limits, gets an idle player or a new one, and is armed with its owner and
 * callback. It then plays a cached clip at once or waits for the bundle loader to hand one to
 * PlayLoaded. When the player reports its end, the hook set by Play3DSound lowers the counts and
 * puts the player back in the idle list. Init has to run before PlayMusic, as it creates the music
 * player.
 */
#include "audio/audio_manager.h"

#include "assetbundles/asset_bundle_manager.h"
#include "core/logger.h"
#include "engine/app/player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace audio {

namespace {

int KeyOf(const AudioEffect* e) {
    auto* go = e ? e->gameObjectPtr() : nullptr;
    return go ? go->GetInstanceID() : 0;
}

// Never goes below zero and never adds a key, so an end reported after Dispose has cleared the
// counts changes nothing.
void Decrement(std::map<std::string, int>& counts, const std::string& key) {
    auto it = counts.find(key);
    if (it != counts.end() && it->second > 0) --it->second;
}

}  // namespace

void AudioManager::Init() {
    // The current member value is passed as the fallback, so with nothing stored the music volume
    // stays 0.5.
    volMusic = engine::PlayerPrefs::GetFloat("volMusic", volMusic);
    volSound = engine::PlayerPrefs::GetFloat("volSound", volSound);
    volVoice = engine::PlayerPrefs::GetFloat("volVoice", volVoice);

    auto go = engine::GameObject::Create("objMusic");
    go->transform()->SetParent(transform());
    adMusic = go->AddComponent<AudioEffect>();
    adMusic->Init(volMusic, minDistance, maxDistance);
    // The owner key set here is how Play recognises the music player. That player is not entered
    // in adSoundDic, so the sound volume and distance setters do not touch it.
    adMusic->SetParm(true, false, 0, 0, 0, nullptr, m_objMusicKey, "", false);
}

engine::Ref<AudioEffect> AudioManager::PlayMusic(const std::string& path, float delay, bool isCache) {
    Play(adMusic, path, delay, isCache);
    return adMusic;
}

void AudioManager::StopMusic() {
    if (adMusic) adMusic->Stop();
}
void AudioManager::PauseMusic() {
    if (adMusic) adMusic->Pause();
}
void AudioManager::ContinueMusic() {
    if (adMusic) adMusic->Continue();
}

engine::Ref<AudioEffect> AudioManager::Play3DSound(const std::string& objKey, const std::string& path,
                                                   float delay, bool isCache, bool isLoop, bool is3D,
                                                   float pos_x, float pos_y, float pos_z,
                                                   std::function<void()> cb, bool isAttach) {
    // Both limits are tested before a player is taken. With the default of 3 per owner, a third
    // copy starts because the count is 2, and a fourth gets an empty Ref because 3 >= 3. The path
    // count works the same way across owners.
    std::string key = objKey + path;
    auto ownerIt = audioNumDic_ObjKeyPath.find(key);
    auto pathIt = audioNumDic_Path.find(path);
    int ownerCount = ownerIt == audioNumDic_ObjKeyPath.end() ? 0 : ownerIt->second;
    int pathCount = pathIt == audioNumDic_Path.end() ? 0 : pathIt->second;
    if (ownerCount >= perMaxNum_ || pathCount >= maxNum_) return {};

    auto player = GetAudioEffectPool();
    if (!player || player->IsDestroy()) {
        auto go = engine::GameObject::Create("objSound");
        go->transform()->SetParent(transform());
        player = go->AddComponent<AudioEffect>();
        // Filed by game object id and left here while idle, so the volume and distance setters
        // reach idle players too. That is why a reused player can skip Init.
        adSoundDic[KeyOf(player.get())] = player;
        player->Init(volSound, minDistance, maxDistance);
    }
    player->SetParm(isLoop, is3D, pos_x, pos_y, pos_z, std::move(cb), objKey, path, isAttach);
    // Weak: the manager owns the player that holds this hook.
    std::weak_ptr<AudioManager> weak = SelfRef<AudioManager>().shared();
    player->cBackFinishCallback = [weak](const std::string& k, const std::string& p, AudioEffect* e) {
        if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnAudioEffectFinishCallback(k, p, e);
    };
    Play(player, path, delay, isCache);
    // Counted from the request, not from the clip's arrival, so copies still loading take up
    // places in the limits. OnAudioEffectFinishCallback gives the places back.
    ++audioNumDic_Path[path];
    ++audioNumDic_ObjKeyPath[key];
    return player;
}

engine::Ref<AudioEffect> AudioManager::Play2DSound(const std::string& objKey, const std::string& path,
                                                   float delay, bool isCache, bool isLoop,
                                                   std::function<void()> cb, bool isAttach) {
    return Play3DSound(objKey, path, delay, isCache, isLoop, false, 0, 0, 0, std::move(cb), isAttach);
}

void AudioManager::Play(const engine::Ref<AudioEffect>& adEff, const std::string& path, float delay,
                        bool isCache) {
    if (!adEff) return;
    auto cached = dictAudioClip.find(path);
    if (cached != dictAudioClip.end() && cached->second) {
        adEff->Play(cached->second, delay);
        return;
    }
    bool isMusic = adEff->GetObjKey() == m_objMusicKey;
    // The callback carries this id and not a Ref, so a pending load does not keep the player
    // alive. If a sound player has left adSoundDic by then, PlayLoaded drops the clip.
    int playerKey = KeyOf(adEff.get());
    // The player waits for its clip: until it arrives (or fails) the sound has not ended.
    adEff->loadingPath = path;
    std::weak_ptr<AudioManager> weak = SelfRef<AudioManager>().shared();
    // The callback may run inside the call (asset already cached): the loader is disposed after both.
    auto loader = std::make_shared<std::shared_ptr<BaseAssetAsyncLoader>>();
    auto arrived = std::make_shared<bool>(false);
    auto got = AssetBundleManager::Instance()->LoadAssetAsyncWithCallBack(
        path, "AudioClip",
        [weak, playerKey, isMusic, path, delay, isCache, loader,
         arrived](const engine::Ref<engine::Object>& asset) {
            *arrived = true;
            if (auto self = weak.lock(); self && !self->IsDestroyed())
                self->PlayLoaded(playerKey, isMusic, path, delay, isCache, asset);
            if (*loader) {
                (*loader)->Dispose();
                *loader = nullptr;
            }
        });
    // Two orders are possible. If the callback has already run, the shared loader was still null
    // there, so got is disposed here; otherwise it is stored for the callback to dispose later.
    // With no loader and no callback, loadingPath is cleared so the player stops waiting.
    if (*arrived) {
        if (got) got->Dispose();
    } else {
        *loader = got;
        if (!got) adEff->loadingPath.clear();
    }
}

void AudioManager::PlayLoaded(int playerKey, bool isMusic, const std::string& path, float delay, bool isCache,
                              const engine::Ref<engine::Object>& asset) {
    engine::Ref<AudioEffect> player;
    if (isMusic) {
        player = adMusic;
    } else {
        auto it = adSoundDic.find(playerKey);
        if (it != adSoundDic.end()) player = it->second;
    }
    if (!player) return;
    // A player handed to another sound while this clip loaded keeps its new sound.
    if (player->loadingPath != path) return;
    // Cleared before the clip is tested, so an asset that yields no clip also ends the wait.
    player->loadingPath.clear();
    auto clip = asset.As<engine::AudioClip>();
    if (!clip) return;
    if (isCache && !dictAudioClip.count(path)) dictAudioClip[path] = clip;
    player->Play(clip, delay);
}

void AudioManager::SetMusicVolume(float vol) {
    volMusic = vol;
    engine::PlayerPrefs::SetFloat("volMusic", vol);
    engine::PlayerPrefs::Save();
    if (adMusic) adMusic->SetAudioVolumn(vol);
}

void AudioManager::SetSoundVolumn(float vol) {
    volSound = vol;
    engine::PlayerPrefs::SetFloat("volSound", vol);
    engine::PlayerPrefs::Save();
    for (auto& [_, e] : adSoundDic)
        if (e) e->SetAudioVolumn(vol);
}

// Unlike the other two volume setters, this one passes the value to no player; it is kept for
// GetvolVoiceVolume and stored.
void AudioManager::SetTeamSoundVolumn(float vol) {
    volVoice = vol;
    engine::PlayerPrefs::SetFloat("volVoice", vol);
    engine::PlayerPrefs::Save();
}

void AudioManager::SetMaxDistance(float maxDis) {
    maxDistance = maxDis;
    for (auto& [_, e] : adSoundDic)
        if (e) e->SetMaxDistance(maxDis);
}

void AudioManager::SetMinDistance(float minDis) {
    minDistance = minDis;
    for (auto& [_, e] : adSoundDic)
        if (e) e->SetMinDistance(minDis);
}

std::vector<engine::Ref<AudioEffect>> AudioManager::GetAudioSoundList() const {
    std::vector<engine::Ref<AudioEffect>> out;
    for (const auto& [_, e] : adSoundDic)
        if (e) out.push_back(e);
    return out;
}

void AudioManager::Dispose() {
    audioNumDic_ObjKeyPath.clear();
    audioNumDic_Path.clear();
    dictAudioClip.clear();
    if (adMusic) engine::Object::Destroy(adMusic->gameObject());
    adMusic = nullptr;
    // Moved to a local first, so a player that reports back through AudioEffectDestroyed during
    // the loop cannot erase from the map being walked.
    auto players = std::move(adSoundDic);
    adSoundDic.clear();
    adSoundCachedList.clear();
    for (auto& [_, e] : players)
        if (e) engine::Object::Destroy(e->gameObject());
}

// Drops the player from the idle list and adSoundDic, and the clip cached under its path, so the
// next sound with that path goes through the loader.
void AudioManager::AudioEffectDestroyed(AudioEffect* destroyed) {
    if (!destroyed) return;
    dictAudioClip.erase(destroyed->GetAudioPath());
    std::erase_if(adSoundCachedList, [&](const engine::Ref<AudioEffect>& e) { return e.get() == destroyed; });
    for (auto it = adSoundDic.begin(); it != adSoundDic.end(); ++it)
        if (it->second.get() == destroyed) {
            adSoundDic.erase(it);
            break;
        }
}

void AudioManager::OnAudioEffectFinishCallback(const std::string& objKey, const std::string& path,
                                               AudioEffect* audioEffect) {
    Decrement(audioNumDic_Path, path);
    Decrement(audioNumDic_ObjKeyPath, objKey + path);
    RecycleadAudioEffectPool(audioEffect);
}

void AudioManager::RecycleadAudioEffectPool(AudioEffect* eff) {
    if (!eff || eff->IsDestroy() || eff->IsDestroyed() || !eff->GetIsPool()) return;
    auto ref = eff->SelfRef<AudioEffect>();
    // A second entry would let GetAudioEffectPool hand one player to two sounds.
    for (const auto& e : adSoundCachedList)
        if (e.get() == eff) return;  // already idle
    adSoundCachedList.push_back(ref);
}

engine::Ref<AudioEffect> AudioManager::GetAudioEffectPool() {
    // The player idle for longest is taken first, and dead entries met on the way are removed as
    // well.
    while (!adSoundCachedList.empty()) {
        auto e = adSoundCachedList.front();
        adSoundCachedList.erase(adSoundCachedList.begin());
        if (e && !e->IsDestroy()) return e;
    }
    return {};
}

}  // namespace audio
