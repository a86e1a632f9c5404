// LuaHelper's placement of UI toolkit objects and its loading of built-in resources.
#include <algorithm>
#include <cmath>

#include "binding/resource_type_of.h"
#include "core/coroutine_system.h"
#include "engine/app/application.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine/frame/frame_task.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "kit/ui_toolkit/ui_object.h"
#include "lua/lua_helper.h"
#include "lua/lua_lua_helper_calls.h"

namespace luahelper {

namespace {

using AssetCb = std::function<void(std::shared_ptr<engine::Object>)>;

// Reading the request's asset completes it within the first step; the callback runs a frame later.
engine::Task IELoadResourceAsync(std::string path, engine::ResourceType type, AssetCb cb) {
    auto request = engine::Resources::LoadAsync(path, type);
    std::shared_ptr<engine::Object> asset = request->asset();
    co_await engine::NextFrame{};
    if (cb) cb(asset);
}

using engine::Vector2;
using engine::Vector3;
using GO = engine::Ref<engine::GameObject>;
using Cam = engine::Ref<engine::Camera>;

float XorYOnScreen(const Cam& cam, const GO& go, bool isY) {
    if (cam.IsNull() || go.IsNull()) return 0;
    Vector3 p = cam->WorldToScreenPoint(go->transformPtr()->position());
    return isY ? p.y : p.x;
}

// Places a toolkit widget over a world object; the widget shrinks with the target's distance when asked.
float UIPositionByTarget(const Cam& cam, const std::shared_ptr<kit::ui::UIObject>& go, const GO& target,
                         float offsetX, float offsetY, float offsetZ, float scaleDefaultZ) {
    if (!go || go->isDisposed() || cam.IsNull() || target.IsNull()) return 1;
    Vector3 p =
        cam->WorldToScreenPoint(target->transformPtr()->position() + Vector3(offsetX, offsetY, offsetZ));
    // The toolkit counts y downward from the top of the screen, relative to its root.
    const kit::ui::Root& root = kit::ui::Root::inst();
    go->SetXY(p.x - root.x(), static_cast<float>(engine::Screen::height()) - p.y - root.y());
    // Behind or on the camera there is no sensible size: keep the scale rather than flip or blow it up.
    if (scaleDefaultZ > 0 && p.z > 0) go->SetScale(scaleDefaultZ / p.z, scaleDefaultZ / p.z);
    return p.z;
}

// The world point under a screen point on the plane of go's rectangle, seen by the camera "UICamera".
Vector3 PosOnRect(const GO& go, Vector2 screen) {
    if (go.IsNull()) return {};
    GO camObject = engine::GameObject::Find("UICamera");
    if (camObject.IsNull()) return {};
    Cam cam = camObject->GetComponent<engine::Camera>();
    if (cam.IsNull()) return {};
    engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    const engine::Transform& t = *go->transformPtr();
    Vector3 normal = t.forward();
    float facing = Vector3::Dot(ray.direction, normal);
    if (std::abs(facing) < 1e-6f) return {};
    float along = Vector3::Dot(t.position() - ray.origin, normal) / facing;
    if (along < 0) return {};
    return ray.origin + ray.direction * along;
}

}  // namespace

void RegisterScreen(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b) {
    (void)r;  // the toolkit's types are registered with the engine's
    using kit::ui::UIObject;
    b.Static("GetGameObjectXorYOnScreen", &XorYOnScreen)
        .Static("SetUIPositionByTarget", &UIPositionByTarget)
        .Static("GetPos", &PosOnRect);
    b.Static("SetUIPositionLerp",
             [](const std::shared_ptr<UIObject>& go, float sX, float sY, float eX, float eY, float t) {
                 if (!go || go->isDisposed()) return;
                 t = std::clamp(t, 0.0f, 1.0f);
                 go->SetXY(sX + (eX - sX) * t, sY + (eY - sY) * t);
             })
        .Static("IELoadResourceAsync",
                [](const std::string& path, std::optional<binding::Type> type, AssetCb cb) {
                    return IELoadResourceAsync(path, binding::ResourceTypeOf(type), std::move(cb));
                })
        .Static("LoadResourceAsync",
                [](const std::string& path, std::optional<binding::Type> type, AssetCb cb) {
                    return CoroutineSystem::Instance()->CreatCoroutine(
                        IELoadResourceAsync(path, binding::ResourceTypeOf(type), std::move(cb)));
                });
}

}  // namespace luahelper
