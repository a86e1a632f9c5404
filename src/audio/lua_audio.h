#pragma once
// Lua exports of audio and clip playback: CS.AudioManager, CS.AudioEffect, CS.PlayableClip.
namespace binding {
class Registry;
}

namespace mrv {
void RegisterAudio(binding::Registry& r);
}
