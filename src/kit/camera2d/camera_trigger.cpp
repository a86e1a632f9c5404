#include "kit/camera2d/camera_trigger.h"

#include <cmath>

#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace kit::camera2d {

bool CameraTrigger::Contains(engine::Vector2 p) const {
    engine::Vector3 c = gameObjectPtr()->transformPtr()->position();
    return std::fabs(p.x - c.x) <= size.x / 2 && std::fabs(p.y - c.y) <= size.y / 2;
}

void CameraTrigger::Update() {
    if (!camera || camera->IsDestroyed()) camera = engine::FindObjectOfType<Camera2D>();
    if (!camera) return;
    engine::Vector2 p;
    // Without a live target the point counts as outside, so its return can fire the trigger again.
    bool in = camera->TargetPoint(p) && Contains(p);
    if (in && !inside_ && !(triggerOnce && times_ > 0)) {
        camera->SetBounds(boundsMin, boundsMax, transitionDuration);
        ++times_;
    }
    inside_ = in;
}

}  // namespace kit::camera2d
