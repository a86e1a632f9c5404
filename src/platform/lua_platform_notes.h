#pragma once
// The reference's sentences, parameter names and examples for the SDK bridge and the channels.
#include "binding/registry.h"

namespace platform {
void NotePlatform(binding::Registry& r);
}
