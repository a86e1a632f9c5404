#pragma once
// The reference's sentences, parameter names and examples for sound, animation and UI meshes.
namespace binding {
class Registry;
}

namespace mrv::lua_engine {
// After RegisterAudioAnimation: notes on the types it registered.
void NoteAudioAnimation(binding::Registry& r);
}  // namespace mrv::lua_engine
