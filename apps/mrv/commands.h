#pragma once
// Each subcommand of the mrv program lives in its own cmd_<name>.cpp and registers itself here.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace mrv::app {

// A command does its work in its callback; to end with a non-zero exit code it throws
// CLI::RuntimeError(code). The global option --settings FILE is merged before any callback runs.

// Exit codes of every command (docs/cli.md).
inline constexpr int kExitFailed = 1;       // the command ran and failed: bad input, a failed build
inline constexpr int kExitUsage = 2;        // wrong usage: unknown command or option, bad value, bad settings
inline constexpr int kExitScriptError = 3;  // a script raised an error the host only logged (mrv run)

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
void AddNewCommand(CLI::App& app);
void AddTestCommand(CLI::App& app);
void AddSettingsCommand(CLI::App& app);
void AddBundleCommand(CLI::App& app);
void AddDiffCommand(CLI::App& app);
void AddCompletionCommand(CLI::App& app);
// --audio-out of run, script and demo: false (with the reason on stderr) when the file cannot be made.
bool StartAudioRecording(engine::World& world, const std::string& path);
void AddPlayCommand(CLI::App& app);
void AddProfileCommand(CLI::App& app);

// Where a game's folder keeps its signing key (mrv new writes it, mrv pack signs with it): outside
// AssetsPackage, so it is never packed.
inline constexpr const char* kSourceSigningKey = "keys/signing.key";
// Makes an Ed25519 pair: the private key at `priv` (owner-only), the public one at priv + ".pub"; returns
// the public key text. Fails the command (exit 1) when a file exists or cannot be written.
std::string WriteSigningKeyPair(const std::filesystem::path& priv);

}  // namespace mrv::app
