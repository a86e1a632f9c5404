#pragma once
// The reference's sentences, parameter names and examples for the character motion components.
#include "binding/registry.h"

namespace characters {
void NoteCharacters(binding::Registry& r);
}
