#pragma once
// Frames to PNG files: ScreenCapture for scripts, FrameShots for "--shot N:FILE.png".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/frame_renderer.h"
#include "engine/render/render_target.h"

namespace engine {

class World;

// Draws the world now into an offscreen frame of the screen size (Screen.width x Screen.height).
bool DrawOffscreen(World& world, FrameImage& out, std::string& error, bool overlay = false);

namespace ScreenCapture {
// At the end of the current frame, writes what the main camera and the UI show to `path` as PNG. The
// frame is drawn offscreen at the screen size times superSize (1 to 8); failures are logged.
void CaptureScreenshot(const std::string& path, int superSize = 1);
}  // namespace ScreenCapture

struct ShotRequest {
    int frame = 0;
    std::string path;
};
// "N:FILE.png" with N >= 0; false with a reason otherwise.
bool ParseShot(const std::string& text, ShotRequest& out, std::string& error);

// Writes each requested frame at the end of frame N of the world, through one offscreen drawer of the
// screen size. Lives as long as the run.
class FrameShots {
  public:
    FrameShots(World& world, std::vector<ShotRequest> shots, bool overlay);
    ~FrameShots();
    FrameShots(const FrameShots&) = delete;
    FrameShots& operator=(const FrameShots&) = delete;

    // Null when no offscreen frame could be made (the error is in errors()).
    FrameRenderer* renderer() { return renderer_.get(); }
    int written() const { return written_; }
    const std::vector<std::string>& errors() const { return errors_; }
    // Requests whose frame never came.
    std::vector<ShotRequest> pending() const;

  private:
    void AtEndOfFrame();
    World& world_;
    std::vector<ShotRequest> shots_;
    std::vector<bool> done_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<FrameRenderer> renderer_;
    uint64_t hook_ = 0;
    int written_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace engine
