#pragma once
// The frames of the demo road ("mrv demo --shots DIR"): the launcher's screen as it first shows, the
// download half-way, the map with the player and the monster, and the player centred after it walked. Each is
// drawn offscreen at the first frame after its moment is noted on the road log.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
class RenderTarget;
class FrameRenderer;
}  // namespace engine

namespace mrv {

class DemoShots {
  public:
    DemoShots(std::filesystem::path dir, std::function<void(const std::string&)> say);
    ~DemoShots();
    void AfterFrame(engine::World& world);
    bool canDraw() const { return renderer_ != nullptr; }
    // The files written, and the frames whose moment never came or that failed.
    const std::vector<std::string>& written() const { return written_; }
    std::vector<std::string> missing() const;
    // Called with the file name of each frame written.
    std::function<void(const std::string& file)> onWritten;

  private:
    struct Moment {
        std::string file;
        std::function<bool()> reached;
        bool done = false;
    };
    std::filesystem::path dir_;
    std::function<void(const std::string&)> say_;
    std::vector<Moment> moments_;
    std::unique_ptr<engine::RenderTarget> target_;
    std::unique_ptr<engine::FrameRenderer> renderer_;
    std::vector<std::string> written_, errors_;
};

}  // namespace mrv
