#pragma once
// The shared scene object "Boot" under which every component singleton hangs.
#include "engine/scene/game_object.h"

namespace mrv {

// The active object named "Boot"; when there is none, creates it with the log console (fpsPrint) on it
// and marks it to survive scene loads.
engine::Ref<engine::GameObject> FindOrCreateBoot();

}  // namespace mrv
