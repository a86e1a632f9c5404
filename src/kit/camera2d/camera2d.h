#pragma once
// The 2-D camera: follows one or more weighted targets (each with an offset) on the x/y plane, with a
// smoothness per axis, a dead zone, optional bounds that the view stays inside (changed with a
// transition) and an animated orthographic size. It moves its object's transform in the late frame
// step; a CameraShake on the same object adds its offset on top.
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace kit::camera2d {

struct CameraTarget {
    engine::Ref<engine::Transform> transform;
    float weight = 1;  // share of the followed point (weights are normalised)
    engine::Vector2 offset;
};

struct CameraRect {
    engine::Vector2 min, max;
};

class Camera2D : public engine::Behaviour {
  public:
    bool followHorizontal = true;
    bool followVertical = true;
    // Seconds to cover the distance at the frame's rate: each frame moves dt / smoothness of what is
    // left (all of it at 0).
    float smoothnessX = 0.15f;
    float smoothnessY = 0.15f;
    // Width and height of the box around the view centre inside which the followed point moves freely.
    engine::Vector2 deadZone;
    // Added to the followed point.
    engine::Vector2 offset;

    void AddTarget(const engine::Ref<engine::Transform>& t, float weight, engine::Vector2 offset);
    bool RemoveTarget(const engine::Ref<engine::Transform>& t);
    void RemoveAllTargets() { targets_.clear(); }
    const std::vector<CameraTarget>& targets() const { return targets_; }
    // The weighted point of the live targets (false when none is left).
    bool TargetPoint(engine::Vector2& out) const;

    // Keeps the view inside the rectangle, moving from the current bounds over `transition` seconds.
    void SetBounds(engine::Vector2 min, engine::Vector2 max, float transition);
    void ClearBounds() { hasBounds_ = false; }
    bool hasBounds() const { return hasBounds_; }
    // The bounds in force this frame (part way through a transition).
    CameraRect bounds() const;

    float orthographicSize() const;
    // Changes the camera's orthographic size over `duration` seconds (at once for 0).
    void Zoom(float size, float duration);
    // Puts the camera on the followed point at once (no smoothing, no dead zone).
    void CenterOnTargets();
    // The view's half width and height.
    engine::Vector2 HalfView() const;

    void LateUpdate() override;
    // One step of `dt` seconds: what LateUpdate runs.
    void Step(float dt);

  private:
    engine::Ref<engine::Camera> camera() const;
    engine::Vector2 Clamp(engine::Vector2 p) const;
    std::vector<CameraTarget> targets_;
    bool hasBounds_ = false;
    CameraRect from_, to_;
    float transition_ = 0, transitionElapsed_ = 0;
    float zoomFrom_ = 0, zoomTo_ = 0, zoomDuration_ = 0, zoomElapsed_ = 0;
    bool zooming_ = false;
    engine::Vector2 base_;       // the unshaken position
    engine::Vector2 lastShake_;  // the shake offset written last frame
};

}  // namespace kit::camera2d
