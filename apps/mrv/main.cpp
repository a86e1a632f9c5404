#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/mrv/commands.h"
#include "core/build_settings.h"

namespace {

// The first word that is not an option (or the value of --settings) names the command; the parser itself
// answers an unknown one with "A subcommand is required", which hides the typo.
bool CheckCommandWord(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--settings") {
            ++i;
            continue;
        }
        if (a.empty() || a[0] == '-') continue;
        for (const auto* sub : app.get_subcommands([](const CLI::App*) { return true; }))
            if (sub->check_name(a)) return true;
        std::string names;
        for (const auto* sub : app.get_subcommands([](const CLI::App*) { return true; }))
            names += (names.empty() ? "" : ", ") + sub->get_name();
        std::fprintf(stderr, "mrv: unknown command \"%s\" (commands: %s)\n", a.c_str(), names.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The parser's constructors throw only for a malformed definition of the commands, a programming error.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    CLI::App app{"mrv: the native host of the game, and its content tools"};
    app.require_subcommand(1);
    // Options a command does not know go to the program: --settings works after the command word too.
    app.fallthrough();
    // A settings file that is named but cannot be used stops the run: falling back to the defaults would
    // silently run with other keys (signature checks off, another update host).
    if (const char* env = std::getenv("MRV_SETTINGS"); env && *env) {
        std::string error;
        if (!mrv::BuildSettings::CheckFile(env, &error)) {
            std::fprintf(stderr, "mrv: settings file %s (MRV_SETTINGS): %s\n", env, error.c_str());
            return mrv::app::kExitUsage;
        }
    }
    // Merged as soon as it is parsed, before any command runs.
    app.add_option_function<std::string>(
        "--settings",
        [](const std::string& f) {
            std::string error;
            if (!mrv::BuildSettings::MergeFile(f, &error)) {
                std::fprintf(stderr, "mrv: settings file %s: %s\n", f.c_str(), error.c_str());
                throw CLI::RuntimeError(mrv::app::kExitUsage);
            }
        },
        "settings file whose keys override the built-in settings");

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
    mrv::app::AddNewCommand(app);
    mrv::app::AddTestCommand(app);
    mrv::app::AddSettingsCommand(app);
    mrv::app::AddBundleCommand(app);
    mrv::app::AddDiffCommand(app);
    mrv::app::AddCompletionCommand(app);
    mrv::app::AddPlayCommand(app);
    mrv::app::AddProfileCommand(app);
    if (!CheckCommandWord(app, argc, argv)) return mrv::app::kExitUsage;

    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : mrv::app::kExitUsage;
    } catch (const std::exception& e) {
        // A command's own failure: said in one line, not an abort.
        std::fprintf(stderr, "mrv: %s\n", e.what());
        return 1;
    }
    return 0;
}
