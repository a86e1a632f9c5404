#pragma once
// One player of the audio manager: a component on its own child object, wrapping one engine audio source.
#include <functional>
#include <string>

#include "engine/audio_source.h"
#include "engine/behaviour.h"

class AudioEffect : public engine::Behaviour {
public:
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

    // Adds the source when missing (not playing on creation); volume, distances, linear roll-off.
    void Init(float volume, float minDistance, float maxDistance);
    void SetParm(bool isLoop, bool is3D, float pos_x, float pos_y, float pos_z, std::function<void()> cbFinish,
                 std::string oKey, std::string path, bool bAttach);
    void Stop();

    bool IsPlayFinish() const { return isFinish; }
    bool IsActive() const { return isActive; }
    bool IsDestroy() const { return isDestroy; }
    const std::string& GetAudioPath() const { return audioPath; }
    const std::string& GetObjKey() const { return objKey; }

protected:
    void OnDestroy() override { isDestroy = true; }
};
