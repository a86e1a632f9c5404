#pragma once
// The debug overlay of the host's frames: the current map's block grid and spot links.
namespace engine {
class FrameRenderer;
}

namespace mrv {

void AddDebugOverlays(engine::FrameRenderer& renderer);

}  // namespace mrv
