#include "host/lua_boot.h"

#include "binding/binding.h"
#include "core/build_settings.h"
#include "host/game_launch.h"
#include "host/road_log.h"

namespace mrv {

void RegisterBoot(binding::Registry& r) {
    r.Class<RoadLog>("mrv.Road")
        .Summary("Notes of the demo scripts along the boot and update road, and the run's settings.")
        .Static("Note", [](const std::string& kind, const std::string& text) { RoadLog::Note(kind, text); })
        .Static("Setting", [](const std::string& key) { return BuildSettings::GetString(key); });
    // The boot component, as a type only: scripts find it with GetComponent(CS.GameLaunch).
    r.Class<GameLaunch>("GameLaunch")
        .Summary("The boot component of the first scene.")
        .Base<engine::Behaviour>();
}

}  // namespace mrv
