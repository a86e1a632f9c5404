/*
 * Registers a subcommand that looks up the build label only when its callback runs, after any
 * --settings merge.
 */
#include <cstdio>

#include "apps/mrv/commands.h"
#include "core/build_settings.h"

namespace mrv::app {

void AddVersionCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("version", "print the build label");
    cmd->callback([] { std::printf("mrv %s\n", BuildSettings::GetString("build_label").c_str()); });
}

}  // namespace mrv::app
