/*
 * Picks cameras and converts points between world, viewport and screen space. World points first
 * go into the camera's own axes, then to viewport coordinates, where 0 to 1 spans the view, then
 * to pixels inside pixelRect(); the way back runs the same steps in reverse. Through all of them z
 * stays the depth along the camera's forward axis, in world units, so a screen point needs a
 * meaningful z to be turned back into a world point.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The camera's pose without scale: world points into the camera's own axes and back.
Vector3 ToView(const Camera& c, Vector3 p) {
    Transform* t = c.gameObjectPtr() ? c.gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return p;
    return Quaternion::Inverse(t->rotation()) * (p - t->position());
}
Vector3 FromView(const Camera& c, Vector3 v) {
    Transform* t = c.gameObjectPtr() ? c.gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return v;
    return t->position() + t->rotation() * v;
}
}  // namespace

Ref<Camera> Camera::main() {
    World* w = World::current();
    if (!w) return {};
    Ref<Camera> named;
    for (const auto& cam : w->FindObjectsOfType<Camera>()) {
        if (!cam->enabled()) continue;
        // The tag wins at once, even over an earlier camera that matched by name; the first name
        // match is only the fallback.
        if (cam->gameObjectPtr()->tag() == "MainCamera") return cam;
        if (!named && cam->gameObjectPtr()->name() == "Main Camera") named = cam;
    }
    return named;
}

std::vector<Ref<Camera>> Camera::allCameras() {
    World* w = World::current();
    std::vector<Ref<Camera>> out;
    if (!w) return out;
    for (const auto& cam : w->FindObjectsOfType<Camera>())
        if (cam->enabled()) out.push_back(cam);
    // Lower depth comes first; the stable sort keeps cameras of equal depth in the order they were
    // found.
    std::stable_sort(out.begin(), out.end(),
                     [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Clamps the edges, not the size, so a rect partly off screen shrinks: x -0.5 with width 1
    // covers 0 to 0.5.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * sw, y0 * sh, std::max(0.0f, x1 - x0) * sw, std::max(0.0f, y1 - y0) * sh};
}
int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    // A positive aspect_ overrides the shape of the pixel rect.
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Vector3 v = ToView(*this, p);
    // Half the view's height at this depth: a 90 degree field of view at z 10 gives 10, so with
    // aspect 1 a point at x 5 lands on 0.75. Behind a perspective camera it is negative and
    // mirrors x and y, so callers must check z.
    float halfH = orthographic ? orthographicSize : v.z * std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * aspect();
    // A point level with a perspective camera has no projection; the centre is returned instead of
    // dividing by zero.
    if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, v.z};
    return {v.x / halfW * 0.5f + 0.5f, v.y / halfH * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    // With z 0 a perspective camera gives its own position, whatever x and y are.
    float halfH = orthographic ? orthographicSize : vp.z * std::tan(fieldOfView * 0.5f * kDegToRad);
    float halfW = halfH * aspect();
    return FromView(*this, {(vp.x - 0.5f) * 2 * halfW, (vp.y - 0.5f) * 2 * halfH, vp.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    if (orthographic) {
        // Orthographic rays are parallel: only the origin on the near plane varies with the point.
        Vector3 o = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
        Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
        return Ray(o, t ? t->forward() : Vector3::forward());
    }
    Vector3 nearP = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    // One unit deeper at the same viewport point; the difference gives the direction, even with a
    // near plane of 0.
    Vector3 farP = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
    return Ray(nearP, farP - nearP);
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace engine
