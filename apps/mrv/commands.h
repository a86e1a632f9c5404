#pragma once
// Each subcommand of the mrv program lives in its own cmd_<name>.cpp and registers itself here.
#include <CLI/CLI.hpp>

namespace mrv::app {

// Options every command shares.
struct CommonOptions {
    std::string settingsFile;
};

void AddVersionCommand(CLI::App& app);

}  // namespace mrv::app
