#include <cstdio>

#include "apps/mrv/commands.h"
#include "core/build_settings.h"

int main(int argc, char** argv) {
    CLI::App app{"mrv: the native host of the game, and its content tools"};
    app.require_subcommand(1);
    std::string settings;
    app.add_option("--settings", settings, "settings file whose keys override the built-in settings")
        ->check(CLI::ExistingFile);
    app.parse_complete_callback([&] {
        if (!settings.empty()) mrv::BuildSettings::MergeFile(settings);
    });

    mrv::app::AddVersionCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
}
