#pragma once
// The raycaster of one canvas: which of its graphics lie under a screen point, topmost first.
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/ui/event_data.h"

namespace engine {

class GraphicRaycaster : public Behaviour {
  public:
    bool ignoreReversedGraphics = true;
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };
    BlockingObjects blockingObjects = BlockingObjects::None;

    // The graphics of this raycaster's canvas (its object and descendants) under the point.
    std::vector<RaycastResult> Raycast(Vector2 screenPoint) const;
};

}  // namespace engine
