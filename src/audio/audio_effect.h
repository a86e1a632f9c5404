#pragma once
// One player of the audio manager: a component on its own child object, wrapping one engine audio source.
// Each frame it checks whether its sound ended and reports that once (manager hook first, then the
// caller's callback).
#include <functional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/behaviour.h"

namespace audio {

class AudioEffect : public engine::Behaviour {
  public:
    using FinishHook =
        std::function<void(const std::string& objKey, const std::string& path, AudioEffect* effect)>;

    engine::Ref<engine::AudioSource> adSource;
    std::function<void()> cBackFinish;
    bool isPause = false;
    bool isFinish = true;
    std::string audioPath;
    std::string objKey;
    bool isActive = false;
    bool isAttach = false;
    bool isDestroy = false;
    bool isPool = true;
    FinishHook cBackFinishCallback;
    // The path whose clip is still loading for this player ("" for none): the sound has not ended yet.
    std::string loadingPath;

    // Adds the source when missing (not playing on creation); volume, distances, linear roll-off.
    void Init(float volume, float minDistance, float maxDistance);
    void SetParm(bool isLoop, bool is3D, float pos_x, float pos_y, float pos_z,
                 std::function<void()> cbFinish, std::string oKey, std::string path, bool bAttach);
    void Play(const engine::Ref<engine::AudioClip>& clip, float delay);
    void Stop();
    void Pause();
    void Continue();
    void SetAudioVolumn(float vol);
    void SetMaxDistance(float maxDistance);
    void SetMinDistance(float minDistance);

    void SetIsPool(bool bo) { isPool = bo; }
    bool GetIsPool() const { return isPool; }
    bool IsPlayFinish() const { return isFinish; }
    bool IsActive() const { return isActive; }
    bool IsAttach() const { return isAttach; }
    bool IsDestroy() const { return isDestroy; }
    const std::string& GetAudioPath() const { return audioPath; }
    const std::string& GetObjKey() const { return objKey; }

    // Reports the end of the sound: the manager's hook, then the caller's callback (each cleared first).
    void OnFinishCallback();

    void Update() override;

  protected:
    void OnDestroy() override;
    void ReleaseCallbacks() override { cBackFinish = nullptr; }
};

}  // namespace audio
