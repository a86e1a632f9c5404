#pragma once
// The reference's sentences, parameter names and examples for the data utilities.
#include "binding/registry.h"

namespace mrv {
void NoteUtil(binding::Registry& r);
}
