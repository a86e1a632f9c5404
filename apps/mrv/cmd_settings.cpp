// mrv settings: the effective settings of this run, each with where its value came from.
#include <algorithm>
#include <cstdio>

#include "apps/mrv/commands.h"
#include "core/build_settings.h"

namespace mrv::app {

void AddSettingsCommand(CLI::App& app) {
    auto* cmd =
        app.add_subcommand("settings", "print the effective settings and where each value comes from");
    cmd->callback([] {
        std::size_t width = 0;
        auto all = BuildSettings::Effective();
        for (const auto& e : all) width = std::max(width, e.key.size());
        for (const auto& e : all)
            std::printf("%-*s = %s  # %s\n", static_cast<int>(width), e.key.c_str(), e.value.c_str(),
                        e.source.c_str());
    });
}

}  // namespace mrv::app
