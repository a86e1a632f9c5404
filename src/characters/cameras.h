#pragma once
// The camera followers (late frame step) and the free inspection camera (frame step).
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace characters {

// View width of a camera: 2 x orthographic size x aspect ratio (0 without a camera).
float ViewWidth(const engine::Camera* cam);
// The x a sliding picture `picWidth` wide (at `startX` to begin with) moves to for a target at `targetX`:
// the range of the view's centre over a scene `sceneWidth` wide maps onto the picture's slide.
float SlideX(float startX, float targetX, float viewWidth, float sceneWidth, float picWidth);

// Keeps the main camera on its target at a fixed offset; min/max hold the horizontal range and the scene
// extent.
class GoalCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset, min, max;
    float smoothing = 5;

    // Narrows min.x/max.x by the view width of the camera on this object.
    void Adjust();
    void LateUpdate() override;
};

// Slides a background picture with the target for a parallax effect.
class BgCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset, min, max;
    float smoothing = 15;
    engine::Ref<engine::Camera> ca;
    float width = 12;
    engine::Vector3 start;
    float picWidth = 12;
    float picHeight = 22;
    float sceneWidth = 32;
    float sceneHeight = 30;
    float dtHeight = 50;
    static float MoveRate;

    // The position the picture moves towards for a target at (x, y).
    engine::Vector3 Wanted(float targetX, float targetY) const;
    void Start() override;
    void LateUpdate() override;
};

// Slides a foreground sprite with the target over a scene of the constant width 32.
class FgCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset, min, max;
    float smoothing = 5;
    engine::Ref<engine::Camera> ca;
    float width = 12;
    engine::Ref<engine::SpriteRenderer> spRend;
    engine::Vector3 start;

    void Start() override;
    void LateUpdate() override;
};

// Free camera for desktop inspection: right mouse rotates (WASD moves meanwhile), middle pans, wheel zooms.
class FlyingCamera : public engine::Behaviour {
  public:
    float scrollSpeed = 1, rotateXSpeed = 1, rotateYSpeed = 1, moveSpeed = 1, keyMoveSpeed = 1;
    bool operate = true;
    bool isKeyOperate = true;
    bool isRotate = false;
    bool isMove = false;
    engine::Ref<engine::Transform> m_transform;
    engine::Vector3 traStart, mouseStart;
    bool isDown = false;

    void Start() override;
    void Update() override;
};

}  // namespace characters
