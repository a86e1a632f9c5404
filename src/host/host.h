#pragma once
// The host as the engine would run it: one world on a package folder and a data folder, the first scene
// (build index 0) whose builder puts the boot component on an object, and the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace devtools {
class Debugger;
class Profiler;
}  // namespace devtools

namespace mrv {

struct HostOptions {
    std::string packageDir;  // read-only content ("streaming assets")
    std::string dataDir;     // writable folder ("persistent data")
    // Virtual clock: each frame advances time by frameDelta without waiting (tests, the demo's fast path).
    bool virtualClock = false;
    double frameDelta = 1.0 / 60.0;
    // Builds scene 0; empty: the launch scene (an object "GameLaunch" carrying the boot component).
    std::function<void()> sceneBuilder;
    // A development run (a source folder, a script, tests): asset paths the content lacks are named.
    bool developmentRun = false;
    // --profile: the Chrome trace-event JSON file the frame profiler writes; empty: no profiler.
    std::string profilePath;
    // --debug [HOST:]PORT: the debugger's address (port < 0: no debugger); --debug-wait: the first Lua
    // code waits for an editor to attach.
    std::string debugHost = "127.0.0.1";
    int debugPort = -1;
    bool debugWait = false;
    std::vector<std::string> debugSourceRoots;  // where the editor's files are (chunk names resolved there)
};

class Host {
  public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Registers scene 0 and loads it: the boot sequence starts inside this call.
    void Start();
    // Real-time (or uncapped) loop; frames < 0 runs until something asks the world to quit.
    void Run(int frames, double targetFps = 60, bool uncapped = false);
    // Steps until `done` holds or maxFrames ran; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    engine::World& world() { return *world_; }

    // Points the script tools (the profiler's Lua samples) at the current Lua environment. Runs after
    // every frame; a command that makes coroutines of its own before the first frame calls it first,
    // as coroutines take the hook from the thread that makes them.
    void AttachScriptTools();
    // False when the profile could not be written.
    bool profileOk() const;
    // Empty, or why the debugger cannot listen; the port it listens on.
    const std::string& debugError() const { return debugError_; }
    int debugPort() const;
    const HostOptions& options() const { return options_; }

    // The launch scene's builder: one object "GameLaunch" with the boot component.
    static void BuildLaunchScene();

  private:
    void StopScriptTools();

    HostOptions options_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<devtools::Profiler> profiler_;
    bool profileOk_ = true;
    std::unique_ptr<devtools::Debugger> debugger_;
    std::string debugError_;
    bool debugWaited_ = false;
};

}  // namespace mrv
