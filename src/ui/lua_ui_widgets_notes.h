#pragma once
// The reference's sentences, parameter names and examples for the UI widgets.
#include "binding/registry.h"

namespace mrv {
void NoteUiWidgets(binding::Registry& r);
}
