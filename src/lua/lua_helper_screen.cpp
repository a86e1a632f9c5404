// LuaHelper's placement of UI toolkit objects and its loading of built-in resources.
#include <algorithm>

#include "core/coroutine_system.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine/frame_task.h"
#include "engine/resources.h"
#include "kit/ui_toolkit/ui_object.h"
#include "lua/lua_helper.h"
#include "lua/lua_helper_calls.h"

namespace luahelper {

namespace {

using AssetCb = std::function<void(std::shared_ptr<engine::Object>)>;

// A missing type and a type other than these two both give Any, so an unlisted type widens the
// load instead of failing.
engine::ResourceType TypeFilter(const std::optional<binding::Type>& t) {
    if (t && t->Is<engine::TextAsset>()) return engine::ResourceType::TextAsset;
    if (t && t->Is<engine::Texture2D>()) return engine::ResourceType::Texture2D;
    return engine::ResourceType::Any;
}

// Reading the request's asset completes it within the first step; the callback runs a frame later.
engine::Task IELoadResourceAsync(std::string path, engine::ResourceType type, AssetCb cb) {
    // The parameters are values, not references, so the coroutine's frame keeps its own cb alive
    // across the co_await below.
    auto request = engine::Resources::LoadAsync(path, type);
    std::shared_ptr<engine::Object> asset = request->asset();
    co_await engine::NextFrame{};
    if (cb) cb(asset);
}

}  // namespace

void RegisterScreen(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b) {
    using kit::ui::UIObject;
    r.Class<UIObject>("UI.UIObject")
        .Summary("A UI toolkit widget: name, place and size.")
        .Constructor<>()
        .Field("name", &UIObject::name)
        .Field("x", &UIObject::x)
        .Field("y", &UIObject::y)
        .Field("width", &UIObject::width)
        .Field("height", &UIObject::height)
        .Field("visible", &UIObject::visible)
        .Method("SetXY", &UIObject::SetXY)
        .Method("SetSize", &UIObject::SetSize)
        .Method("RemoveFromParent", &UIObject::RemoveFromParent)
        .Method("Dispose", &UIObject::Dispose)
        .Property("isDisposed", &UIObject::isDisposed);

    b.Static("SetUIPositionLerp",
             [](const std::shared_ptr<UIObject>& go, float sX, float sY, float eX, float eY, float t) {
                 // A missing or disposed widget is ignored, so a script's tween may outlive the
                 // widget it moves.
                 if (!go || go->isDisposed()) return;
                 // Clamping stops the move at its ends: from x 10 to x 30, t 0.25 gives 15, while
                 // t 1.5 counts as 1 and gives 30.
                 t = std::clamp(t, 0.0f, 1.0f);
                 go->SetXY(sX + (eX - sX) * t, sY + (eY - sY) * t);
             })
        .Static("IELoadResourceAsync",
                [](const std::string& path, std::optional<binding::Type> type, AssetCb cb) {
                    // The script gets the task itself here. LoadResourceAsync below passes the
                    // same kind of task to CoroutineSystem and returns what that gives, so both
                    // forms share one load path and one type filter.
                    return IELoadResourceAsync(path, TypeFilter(type), std::move(cb));
                })
        .Static("LoadResourceAsync",
                [](const std::string& path, std::optional<binding::Type> type, AssetCb cb) {
                    return CoroutineSystem::Instance()->CreatCoroutine(
                        IELoadResourceAsync(path, TypeFilter(type), std::move(cb)));
                });
}

}  // namespace luahelper
