#include <cstdio>

#include "apps/mrv/commands.h"
#include "core/build_settings.h"

int main(int argc, char** argv) {
    CLI::App app{"mrv: the native host of the game, and its content tools"};
    app.require_subcommand(1);
    // Merged as soon as it is parsed, before any command runs.
    app.add_option_function<std::string>(
           "--settings", [](const std::string& f) { mrv::BuildSettings::MergeFile(f); },
           "settings file whose keys override the built-in settings")
        ->check(CLI::ExistingFile);

    mrv::app::AddVersionCommand(app);
    mrv::app::AddServeCommand(app);
    mrv::app::AddGameServerCommand(app);
    mrv::app::AddMapCommand(app);
    mrv::app::AddRunCommand(app);
    mrv::app::AddDemoCommand(app);
    mrv::app::AddPackCommand(app);
    mrv::app::AddKeygenCommand(app);
    mrv::app::AddScriptCommand(app);
    mrv::app::AddDocsCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
}
