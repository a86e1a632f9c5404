#pragma once
// The reference's sentences, parameter names and examples for the Lua host types.
#include "binding/registry.h"

void NoteLua(binding::Registry& r);
