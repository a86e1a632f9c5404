#pragma once
// World options for tests: no stored preferences read from the machine, and the frame length when given.
#include "engine/scene/world.h"

namespace mrv::test {

// frameDelta 0 keeps the world's default (a 60th of a second).
inline engine::WorldOptions TestWorldOptions(double frameDelta = 0) {
    engine::WorldOptions o;
    o.loadPrefs = false;
    if (frameDelta > 0) o.frameDelta = frameDelta;
    return o;
}

}  // namespace mrv::test
