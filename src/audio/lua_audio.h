#pragma once
// Lua exports of audio and clip playback: CS.AudioManager, CS.AudioEffect, CS.PlayableClip.
namespace binding {
class Registry;
}

namespace audio {
void RegisterAudio(binding::Registry& r);
}
