#pragma once
// Music and sound of the game. This build has what the boot sequence needs: creation reads the stored
// volumes and makes the looping music player; playback, pooling and the count limits come later.
#include <string>

#include "audio/audio_effect.h"
#include "core/mono_singleton.h"

class AudioManager : public MonoSingleton<AudioManager> {
public:
    engine::Ref<AudioEffect> adMusic;
    float volMusic = 0.5f;
    float volSound = 1.0f;
    float volVoice = 0.5f;
    float minDistance = 400;
    float maxDistance = 600;
    std::string m_objMusicKey = "objMusicKey";

    float GetMusicVolume() const { return volMusic; }
    float GetSoundVolume() const { return volSound; }
    float GetvolVoiceVolume() const { return volVoice; }

    // Destroys the music player's object.
    void Dispose() override;

protected:
    void Init() override;
};
