#pragma once
// Music and sound of the game: one looping music player and a pool of sound players, clips loaded by
// asset path through the asset bundle manager and cached on request, per-path and per-owner limits on
// copies playing at once, and the three volume channels kept in the preferences.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/audio_effect.h"
#include "core/mono_singleton.h"
#include "engine/assets/audio_clip.h"

namespace audio {

class AudioManager : public MonoSingleton<AudioManager> {
  public:
    engine::Ref<AudioEffect> adMusic;
    std::unordered_map<int, engine::Ref<AudioEffect>> adSoundDic;
    std::vector<engine::Ref<AudioEffect>> adSoundCachedList;
    float volMusic = 0.5f;
    float volSound = 1.0f;
    float volVoice = 0.5f;
    float minDistance = 400;
    float maxDistance = 600;
    std::string m_objMusicKey = "objMusicKey";
    std::map<std::string, engine::Ref<engine::AudioClip>> dictAudioClip;
    std::map<std::string, int> audioNumDic_ObjKeyPath;
    std::map<std::string, int> audioNumDic_Path;

    int MaxNum() const { return maxNum_; }
    void SetMaxNum(int n) { maxNum_ = n; }
    int PerMaxNum() const { return perMaxNum_; }
    void SetPerMaxNum(int n) { perMaxNum_ = n; }

    engine::Ref<AudioEffect> PlayMusic(const std::string& path, float delay, bool isCache);
    void StopMusic();
    void PauseMusic();
    void ContinueMusic();
    engine::Ref<AudioEffect> Play3DSound(const std::string& objKey, const std::string& path, float delay,
                                         bool isCache, bool isLoop, bool is3D, float pos_x, float pos_y,
                                         float pos_z, std::function<void()> cb, bool isAttach);
    engine::Ref<AudioEffect> Play2DSound(const std::string& objKey, const std::string& path, float delay,
                                         bool isCache, bool isLoop, std::function<void()> cb, bool isAttach);
    void Play(const engine::Ref<AudioEffect>& adEff, const std::string& path, float delay, bool isCache);

    void SetMusicVolume(float vol);
    void SetSoundVolumn(float vol);
    void SetTeamSoundVolumn(float vol);
    float GetMusicVolume() const { return volMusic; }
    float GetSoundVolume() const { return volSound; }
    float GetvolVoiceVolume() const { return volVoice; }
    void SetMaxDistance(float maxDis);
    void SetMinDistance(float minDis);

    std::vector<engine::Ref<AudioEffect>> GetAudioSoundList() const;
    void ClearCache() { dictAudioClip.clear(); }
    // Forgets the counts and the cache, destroys the music player and every sound player.
    void Dispose() override;

    void AudioEffectDestroyed(AudioEffect* destroyed);
    void OnAudioEffectFinishCallback(const std::string& objKey, const std::string& path,
                                     AudioEffect* audioEffect);
    void RecycleadAudioEffectPool(AudioEffect* eff);
    engine::Ref<AudioEffect> GetAudioEffectPool();

  protected:
    void Init() override;

  private:
    void PlayLoaded(int playerKey, bool isMusic, const std::string& path, float delay, bool isCache,
                    const engine::Ref<engine::Object>& asset);
    int maxNum_ = 15;
    int perMaxNum_ = 3;
};

}  // namespace audio
