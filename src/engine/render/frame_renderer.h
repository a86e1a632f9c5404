#pragma once
// The drawing path: one frame of a world into a render target. Order: clear to the camera's background,
// the world's renderers through the main camera (sorting layer, sorting order, then farther z first;
// sorting groups sort as one unit), the screen-space UI over it (canvases by sorting order, each in
// hierarchy order, clipped by RectMask2D and scroll views), then the debug overlays when switched on.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/view.h"

namespace engine {

class World;
class RenderTarget;

// Lines and boxes in world units over a drawn frame (the debug overlay).
class OverlayPainter {
  public:
    virtual ~OverlayPainter() = default;
    virtual void Line(Vector3 a, Vector3 b, Color c) = 0;
    virtual void Box(Vector3 min, Vector3 max, Color c, bool filled = false) = 0;
    virtual const View& view() const = 0;
};

struct FrameStats {
    int drawCalls = 0;  // batches handed to SDL
    int renderers = 0;  // world renderers drawn
    int graphics = 0;   // UI graphics drawn
};

class FrameRenderer {
  public:
    explicit FrameRenderer(RenderTarget& target);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    void Draw(World& world);

    // The debug overlay: every source draws after the UI while it is on.
    bool overlay = false;
    using OverlaySource = std::function<void(World&, OverlayPainter&)>;
    void AddOverlaySource(OverlaySource source) { overlaySources_.push_back(std::move(source)); }

    RenderTarget& target() { return target_; }
    const FrameStats& stats() const { return stats_; }
    const View& lastView() const { return view_; }

  private:
    struct Impl;
    RenderTarget& target_;
    FrameStats stats_;  // before impl_, which keeps a pointer into it
    std::unique_ptr<Impl> impl_;
    std::vector<OverlaySource> overlaySources_;
    View view_;
};

}  // namespace engine
