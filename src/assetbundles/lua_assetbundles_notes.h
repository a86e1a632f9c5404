#pragma once
// The reference's sentences, parameter names and examples for the asset bundle types.
#include "binding/registry.h"

void NoteAssetbundles(binding::Registry& r);
