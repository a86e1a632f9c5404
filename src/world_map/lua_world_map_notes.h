#pragma once
// The reference's sentences, parameter names and examples for the world map types.
#include "binding/registry.h"

namespace MRV {
void NoteWorldMap(binding::Registry& r);
}
