#include "core/boot/host.h"
#include "engine/game_object.h"

namespace mrv {

void Host::BuildLaunchScene() { engine::GameObject::Create("GameLaunch"); }

}  // namespace mrv
