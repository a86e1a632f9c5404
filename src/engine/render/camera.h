#pragma once
// A camera: orthographic (the default, for the side view) or perspective, with the conversions between
// world, viewport and screen points. Screen points are pixels from the bottom-left corner; z is the
// distance in front of the camera along its forward axis.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
  public:
    // The enabled camera tagged "MainCamera", else the one on the object named "Main Camera"; null when none.
    static Ref<Camera> main();
    // Every enabled camera of the current world, lowest depth first.
    static std::vector<Ref<Camera>> allCameras();

    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    // Viewport rectangle in normalised screen coordinates.
    Rect rect{0, 0, 1, 1};

    // Width / height of the pixel rectangle unless set; ResetAspect returns to that.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(Vector3 p) const;
    Vector3 ViewportToWorldPoint(Vector3 v) const;
    Vector3 WorldToScreenPoint(Vector3 p) const;
    Vector3 ScreenToWorldPoint(Vector3 s) const;
    Vector3 ScreenToViewportPoint(Vector3 s) const;
    Vector3 ViewportToScreenPoint(Vector3 v) const;
    Ray ScreenPointToRay(Vector3 s) const;
    Ray ViewportPointToRay(Vector3 v) const;

  private:
    float aspect_ = 0;  // 0: from the pixel rectangle
};

}  // namespace engine
