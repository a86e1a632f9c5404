#include "engine/game_object.h"
#include "host/game_launch.h"
#include "host/host.h"

namespace mrv {

void Host::BuildLaunchScene() {
    engine::GameObject::Create("GameLaunch")->AddComponent<GameLaunch>();
}

}  // namespace mrv
