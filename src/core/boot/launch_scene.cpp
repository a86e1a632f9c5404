/*
 * Builds the launch scene: one object whose GameLaunch component runs the start-up.
 */
#include "core/boot/game_launch.h"
#include "core/boot/host.h"
#include "engine/game_object.h"

namespace mrv {

void Host::BuildLaunchScene() { engine::GameObject::Create("GameLaunch")->AddComponent<GameLaunch>(); }

}  // namespace mrv
