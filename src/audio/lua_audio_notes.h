#pragma once
// The reference's sentences, parameter names and examples for the audio types.
#include "binding/registry.h"

namespace audio {
void NoteAudio(binding::Registry& r);
}
