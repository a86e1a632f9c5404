#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "host/game_launch.h"
#include "host/host.h"

namespace mrv {

void Host::BuildLaunchScene() {
    // The built-in UI takes taps, clicks and typing through an event system: one, living across scene
    // loads like the boot services (a reload of this scene finds it and makes no second one).
    engine::EventSystem::Ensure();
    engine::GameObject::Create("GameLaunch")->AddComponent<GameLaunch>();
}

}  // namespace mrv
