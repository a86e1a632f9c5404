/*
 * Places cameras and parallax layers from a target's position, and lets the mouse and keys fly a
 * free camera. The background and foreground layers record their starting position and the view
 * width once in Start, then each LateUpdate turns the target's x into a wanted position through
 * SlideX and eases towards it. The background takes its scene size from the goal camera's limits,
 * which Adjust rewrites.
 */
#include "characters/cameras.h"

#include <algorithm>
#include <cmath>

#include "core/logger.h"
#include "engine/frame/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "kit/input_reader/input.h"

namespace characters {

using engine::Vector3;

float BgCamera::MoveRate = 0;

// The orthographic size is half the view's height: size 5 at aspect 1.6 gives 16. A null camera
// gives 0.
float ViewWidth(const engine::Camera* cam) {
    return cam ? 2 * cam->orthographicSize * cam->aspect() : 0.0f;
}

// Maps the target's travel between the two half-view margins onto the picture's spare width. With
// view 10, scene 30, picture 20 and start 0, a target at 15 gives 10 / 20 * 10 = 5; targets below
// 5 or beyond 25 stay at 0 or 10.
float SlideX(float startX, float targetX, float viewWidth, float sceneWidth, float picWidth) {
    float h = viewWidth / 2;
    float tx = std::min(std::max(targetX, h), sceneWidth - h);
    // A scene no wider than the view leaves nothing to slide (and nothing to divide by).
    float span = sceneWidth - viewWidth;
    return span > 0 ? startX + (tx - h) / span * (sceneWidth - picWidth) : startX;
}

void GoalCamera::Adjust() {
    auto cam = GetComponent<engine::Camera>();
    if (!cam) {
        Logger::LogError("GoalCamera.Adjust: no camera on '{0}'", objectName());
        return;
    }
    float w = ViewWidth(cam.get());
    if (w > max.x) {
        float sceneWidth = max.x;
        min.x = sceneWidth * 0.25f;
        max.x = sceneWidth * 0.5f;
    } else {
        // Pulls both limits in by half a view: limits 0 and 30 with a view of 10 become 5 and 25.
        // The limits change in place, so another call starts from the narrowed values.
        max.x = max.x - w / 2;
        min.x = min.x + w / 2;
    }
}

void GoalCamera::LateUpdate() {
    if (!target) return;
    if (auto t = transform()) t->SetPosition(target->position() + offset);
}

void BgCamera::Start() {
    if (!ca)
        if (auto main = engine::GameObject::Find("Main Camera")) ca = main->GetComponent<engine::Camera>();
    width = ViewWidth(ca.get());
    if (auto t = transform()) start = t->position();
    // Adjust overwrites max.x, so the width copied here depends on whether it has already run.
    if (ca)
        if (auto goal = ca->GetComponent<GoalCamera>()) {
            sceneWidth = goal->max.x;
            sceneHeight = goal->max.y;
        }
}

Vector3 BgCamera::Wanted(float targetX, float targetY) const {
    return {SlideX(start.x, targetX, width, sceneWidth, picWidth), start.y + targetY * 0.3f, start.z};
}

void BgCamera::LateUpdate() {
    if (!target) return;
    auto t = transform();
    if (!t) return;
    Vector3 target3 = target->position();
    Vector3 p = t->position();
    Vector3 wanted = Wanted(target3.x, target3.y);
    // Halves the remaining gap on each call: 8 becomes 4, then 2.
    t->SetPosition(p + (wanted - p) * 0.5f);
}

void FgCamera::Start() {
    width = ViewWidth(ca.get());
    spRend = GetComponent<engine::SpriteRenderer>();
    if (auto t = transform()) start = t->position();
}

void FgCamera::LateUpdate() {
    if (!target) return;
    auto t = transform();
    if (!t) return;
    constexpr float kScene = 32;
    float s = spRend ? spRend->bounds().size().x : 0.0f;
    Vector3 wanted{SlideX(start.x, target->position().x, width, kScene, s), start.y, start.z};
    // The cap at 1 keeps a long frame from overshooting: smoothing 5 over 0.5 s would give 2.5.
    float k = std::clamp(smoothing * engine::Time::deltaTime(), 0.0f, 1.0f);
    Vector3 p = t->position();
    t->SetPosition(p + (wanted - p) * k);
}

void FlyingCamera::Start() {
    m_transform = transform();
}

void FlyingCamera::Update() {
    if (!operate || !m_transform) return;
    using kit::Input;
    engine::Transform& t = *m_transform;
    Vector3 mouse = Input::mousePosition();
    float dt = engine::Time::deltaTime();

    if (isRotate && Input::GetMouseButtonUp(1)) isRotate = false;
    if (isMove && Input::GetMouseButtonUp(2)) isMove = false;

    if (isRotate) {
        float k = isDown ? 0.3f : -0.3f;
        t.SetEulerAngles({traStart.x + (mouse.y - mouseStart.y) * k * rotateYSpeed,
                          traStart.y - (mouse.x - mouseStart.x) * k * rotateXSpeed, traStart.z});
        if (isKeyOperate) {
            float s = keyMoveSpeed * (Input::GetKey("LeftShift") ? 2.0f : 1.0f) * dt * 10;
            Vector3 p = t.position();
            if (Input::GetKey("W")) p = p + t.forward() * s;
            if (Input::GetKey("S")) p = p - t.forward() * s;
            if (Input::GetKey("D")) p = p + t.right() * s;
            if (Input::GetKey("A")) p = p - t.right() * s;
            t.SetPosition(p);
        }
    } else if (Input::GetMouseButtonDown(1)) {
        isRotate = true;
        mouseStart = mouse;
        Vector3 e = t.eulerAngles();
        auto positive = [](float a) { return a < 0 ? a + 360 : a; };
        traStart = {positive(e.x), positive(e.y), positive(e.z)};
        // Latched for the whole drag, so the rotation's sign cannot flip midway as the camera
        // passes vertical.
        isDown = t.up().y < -0.0001f;
    }

    if (isMove) {
        // Measured from the drag's start, not the last frame, so rounding does not build up.
        t.SetPosition(traStart - t.up() * ((mouse.y - mouseStart.y) * 0.1f * moveSpeed) -
                      t.right() * ((mouse.x - mouseStart.x) * 0.1f * moveSpeed));
    } else if (Input::GetMouseButtonDown(2)) {
        isMove = true;
        mouseStart = mouse;
        traStart = t.position();
    }

    float a = Input::GetAxis(Input::kScrollWheel);
    if (a != 0) t.SetPosition(t.position() + t.forward() * (a * 1000 * dt * scrollSpeed));
}

}  // namespace characters
