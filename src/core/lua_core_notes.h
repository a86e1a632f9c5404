#pragma once
// The reference's sentences, parameter names and examples for the core services.
#include "binding/registry.h"

namespace mrv {
void NoteCore(binding::Registry& r);
}
