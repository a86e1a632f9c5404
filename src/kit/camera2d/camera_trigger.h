#pragma once
// A trigger boundary: a rectangle around its object; when the camera's followed point enters it, the
// camera takes new bounds with a transition. It fires again only after the point has left.
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "kit/camera2d/camera2d.h"

namespace kit::camera2d {

class CameraTrigger : public engine::Behaviour {
  public:
    engine::Vector2 size{4, 4};  // the trigger rectangle, centred on the object
    engine::Vector2 boundsMin;   // the camera bounds it sets
    engine::Vector2 boundsMax{10, 10};
    float transitionDuration = 0.5f;  // seconds
    bool triggerOnce = false;
    // The camera it acts on; the first Camera2D in the world when not set.
    engine::Ref<Camera2D> camera;

    bool inside() const { return inside_; }
    int timesTriggered() const { return times_; }
    // Whether a point lies in the rectangle (edges included).
    bool Contains(engine::Vector2 p) const;
    void Update() override;

  private:
    bool inside_ = false;
    int times_ = 0;
};

}  // namespace kit::camera2d
