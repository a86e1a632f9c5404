#pragma once
// Each subcommand of the mrv program lives in its own cmd_<name>.cpp and registers itself here.
#include <CLI/CLI.hpp>

namespace engine {
class World;
}

namespace mrv::app {

// A command does its work in its callback; to end with a non-zero exit code it throws
// CLI::RuntimeError(code). The global option --settings FILE is merged before any callback runs.

void AddVersionCommand(CLI::App& app);
void AddServeCommand(CLI::App& app);
void AddGameServerCommand(CLI::App& app);
void AddMapCommand(CLI::App& app);
void AddRunCommand(CLI::App& app);
void AddDemoCommand(CLI::App& app);
void AddPackCommand(CLI::App& app);
void AddKeygenCommand(CLI::App& app);
void AddScriptCommand(CLI::App& app);
void AddDocsCommand(CLI::App& app);
// --audio-out of run, script and demo: false (with the reason on stderr) when the file cannot be made.
bool StartAudioRecording(engine::World& world, const std::string& path);

}  // namespace mrv::app
