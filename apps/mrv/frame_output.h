#pragma once
// "--shot N:FILE.png" (repeatable) and "--overlay" for the commands that run a host headless.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
class FrameShots;
}  // namespace engine

namespace mrv::app {

struct FrameOptions {
    std::vector<std::string> shots;
    bool overlay = false;
};

void AddFrameOptions(CLI::App* cmd, FrameOptions& options);

// Writes the requested frames while the world runs; Finish reports shots that failed or never came.
class FrameOutput {
  public:
    FrameOutput(engine::World& world, const FrameOptions& options);
    ~FrameOutput();
    // 0 when every shot was written, else 1 with the reasons on stderr.
    int Finish(const char* command);

  private:
    std::unique_ptr<engine::FrameShots> shots_;
    std::vector<std::string> errors_;
};

}  // namespace mrv::app
