#pragma once
// The whole road of a player on the demo game, end to end on this machine: content 1.0.0 packed into an
// application package, 1.0.1 (one changed bundle, one background bundle) packed onto an update server
// served over HTTP on loopback, the demo game server on TCP, and the host booting, updating, restarting
// into the new content and starting the game.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace mrv {

struct DemoOptions {
    std::filesystem::path content;  // the demo's pack source (holds AssetsPackage/)
    std::filesystem::path workDir;  // empty: a new temporary folder, removed at the end unless keepWorkDir
    bool keepWorkDir = false;
    bool interactive = false;   // the launcher asks on the terminal before answering dialogs
    bool virtualClock = false;  // tests: frames advance a fixed delta (paced by pauseMsPerFrame)
    int pauseMsPerFrame = 0;    // real pause after each frame on the virtual clock
    bool uncapped = false;      // real clock: frames back to back instead of 60 per second
    double maxSeconds = 120;    // of game time, for the whole road
    double lingerSeconds = 3;   // game time to keep running after the game started
    std::function<void(const std::string&)> say;  // progress lines of the demo itself (none when empty)
    std::filesystem::path audioOut;  // when set: what the road played, as a stereo float WAV file
    // When set: called after each frame (a window draws and shows it there); false ends the road.
    std::function<bool(engine::World&)> afterFrame;
    std::filesystem::path
        shotsDir;  // when set: the road's frames as PNG files (launcher, download, map, walked)
};

struct DemoResult {
    bool ok = false;                   // the road reached the game start on the new content
    std::vector<std::string> missing;  // the milestones not reached
    std::string summary;               // what happened, a few lines
    int frames = 0;
    int boots = 0;                   // runs of the boot sequence (2 on the full road)
    std::vector<std::string> shots;  // the frames written
};

DemoResult RunDemoRoad(const DemoOptions& options);

}  // namespace mrv
