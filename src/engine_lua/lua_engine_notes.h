#pragma once
// The reference's sentences, parameter names and examples for the scene types scripts use most.
#include "binding/registry.h"

namespace mrv {
void NoteEngine(binding::Registry& r);
}
