#pragma once
// The reference's sentences, parameter names and examples for the networking types.
#include "binding/registry.h"

namespace mrv {
void NoteNet(binding::Registry& r);
}
