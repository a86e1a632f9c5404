#pragma once
// The reference's sentences, parameter names and examples for the updaters and the notice dialog.
#include "binding/registry.h"

void NoteUpdate(binding::Registry& r);
