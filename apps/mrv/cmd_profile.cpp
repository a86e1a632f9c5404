// mrv profile FILE.json: the spans of a frame profile by name and the Lua functions by samples, as tables.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "apps/mrv/commands.h"
#include "devtools/profile_summary.h"

namespace mrv::app {

// Reads the whole file into memory, since the summary is made from one text, and prints the tables
// in one write. A file that can't be summarised gives its reason on stderr and nothing on stdout.
void AddProfileCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("profile", "print the phases and top Lua functions of a --profile file");
    auto file = std::make_shared<std::string>();
    auto top = std::make_shared<int>(20);
    cmd->add_option("FILE", *file, "a trace-event JSON file written by --profile")
        ->required()
        ->check(CLI::ExistingFile);
    // The lower limit of 1 also keeps the later cast to size_t away from negative numbers.
    cmd->add_option("--top", *top, "rows of each table")->capture_default_str()->check(CLI::Range(1, 100000));
    cmd->callback([file, top] {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        devtools::ProfileSummary summary;
        std::string error;
        if (!devtools::SummariseProfile(text.str(), summary, error)) {
            std::fprintf(stderr, "mrv profile: %s: %s\n", file->c_str(), error.c_str());
            throw CLI::RuntimeError(kExitFailed);
        }
        std::string tables = devtools::ProfileTables(summary, static_cast<size_t>(*top));
        // Written by length, so a percent sign in a function name isn't taken for a format.
        std::fwrite(tables.data(), 1, tables.size(), stdout);
    });
}

}  // namespace mrv::app
