/*
 * Puts two types into the binding registry: one whose static functions forward to the note log and
 * the build settings, and the boot component, which gets a base class but no members of its own
 * here. No state is kept in this code.
 */
#include "host/lua_boot.h"

#include "binding/binding.h"
#include "core/build_settings.h"
#include "host/game_launch.h"
#include "host/road_log.h"

namespace mrv {

void RegisterBoot(binding::Registry& r) {
    using P = std::vector<std::string>;
    // The help text below repeats RoadLog's limit and its halving in words, so a change of
    // kMaxNotes has to be made here too.
    r.Class<RoadLog>("mrv.Road")
        .Summary("Notes of the demo scripts along the boot and update road, and the run's settings.")
        .Static("Note", [](const std::string& kind, const std::string& text) { RoadLog::Note(kind, text); })
        .Static("Setting", [](const std::string& key) { return BuildSettings::GetString(key); })
        .Note("Note",
              "Logs \"[kind] text\" as an information line and keeps the note with the frame number for the "
              "run's summary (past 10000 notes the older half is dropped).",
              P{"kind", "text"})
        .Note("Setting", "The run's setting of that key as text (a list: its first item).", P{"key"},
              "\"\" for an unknown key.");
    // The boot component, as a type only: scripts find it with GetComponent(CS.GameLaunch).
    r.Class<GameLaunch>("GameLaunch")
        .Summary("The boot component of the first scene.")
        .Base<engine::Behaviour>();
}

}  // namespace mrv
