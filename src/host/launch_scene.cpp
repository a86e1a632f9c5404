#include "host/game_launch.h"
#include "host/host.h"
#include "engine/game_object.h"

namespace mrv {

void Host::BuildLaunchScene() { engine::GameObject::Create("GameLaunch")->AddComponent<GameLaunch>(); }

}  // namespace mrv
