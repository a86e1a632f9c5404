// LuaHelper and UIEventListener as the scripts reach them. The operations that take types or call into
// other exported types (components, legacy and layered animation) go through the binding by name, so they
// work with whatever the environment exports and need no header of a higher layer.
#include "lua/lua_lua_helper.h"

#include <utility>

#include "binding/binding.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "lua/lua_helper.h"
#include "lua/lua_lua_helper_calls.h"
#include "lua/script_containers.h"
#include "lua/ui_event_listener.h"

namespace {

using binding::LuaRef;
using GO = engine::Ref<engine::GameObject>;
using None = std::tuple<>;
using luahelper::CallMethod;

// go:<method>(type) through the binding; nil when go does not exist.
None ComponentCall(lua_State* L, const GO& go, const char* method, const LuaRef& type) {
    // The method's result travels on the Lua stack and the empty tuple carries nothing, so this
    // branch pushes its own nil: one value is there whether or not go exists.
    if (go.IsNull()) {
        lua_pushnil(L);
        return {};
    }
    CallMethod(L, 1, go, method, type);
    return {};
}

// Asks for the component first and adds one just when the answer is nil, so a second call with the
// same type finds what the first one added. Each path leaves one value on the stack.
None AddMissing(lua_State* L, const GO& go, const LuaRef& type) {
    if (go.IsNull()) {
        lua_pushnil(L);
        return {};
    }
    CallMethod(L, 1, go, "GetComponent", type);
    if (!lua_isnil(L, -1)) return {};
    // Drops the nil answer, which would otherwise stay beneath the new component as a second
    // value.
    lua_pop(L, 1);
    CallMethod(L, 1, go, "AddComponent", type);
    return {};
}

// [-0, +1] the component of go registered under `className`, or nil (also when nothing registers it).
void PushComponentByName(lua_State* L, const GO& go, const char* className) {
    // The class lookup comes before GetComponent, so in an environment that does not export the
    // class the name never reaches that call.
    if (go.IsNull() || !binding::FindClassByName(L, className)) return lua_pushnil(L);
    CallMethod(L, 1, go, "GetComponent", std::string(className));
}

// Exposes the event callbacks as fields that scripts may assign. OnPointerDown, OnPointerUp and
// the drag functions in RegisterBindings write to these same fields, so each kind of event has one
// slot: a script that sets onDown after calling OnPointerDown replaces that binding.
void RegisterEvents(binding::Registry& r) {
    using L = UIEventListener;
    r.Class<L>("UIEventListener")
        .Summary(
            "Receives the built-in UI's pointer, selection and drag events and calls one callback per kind.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Static("Get", &L::Get)
        .Field("onClick", &L::onClick)
        .Field("onDown", &L::onDown)
        .Field("onEnter", &L::onEnter)
        .Field("onExit", &L::onExit)
        .Field("onUp", &L::onUp)
        .Field("onSelect", &L::onSelect)
        .Field("onUpdateSelect", &L::onUpdateSelect)
        .Field("onDrag", &L::onDrag)
        .Field("onDrop", &L::onDrop)
        .Field("onBeginDrag", &L::onBeginDrag)
        .Field("onEndDrag", &L::onEndDrag);
}

// Two routes lead to a callback. The click functions work on the Button's own listener list, while
// the pointer and drag functions store into a UIEventListener field, so RemoveButtonOnClick leaves
// pointer and drag bindings alone.
void RegisterBindings(binding::ClassBuilder<LuaHelper>& b) {
    using VoidCb = std::function<void(GO)>;
    using NameCb = std::function<void(std::string)>;
    using DragCb = UIEventListener::DragDelegate;
    b.Static("AddButtonOnClick",
             [](const GO& go, const VoidCb& cb) {
                 if (go.IsNull()) return;
                 auto button = go->GetComponent<engine::Button>();
                 if (!button) button = go->AddComponent<engine::Button>();
                 if (!button) return;
                 // Clearing first makes the call a replacement: after binding A and then B, a tap
                 // runs B alone. An empty cb still clears the earlier bindings.
                 button->onClick.RemoveAllListeners();
                 // Weakly: the listener lives on the object's own button.
                 std::weak_ptr<engine::GameObject> self = go.shared();
                 button->onClick.AddListener([cb, self] {
                     // The lock fails once the object is gone, and the tap then does nothing.
                     // While it succeeds, g keeps the object's memory alive until cb returns.
                     if (auto g = self.lock(); cb && g) cb(g->SelfRef<engine::GameObject>());
                 });
             })
        .Static("RemoveButtonOnClick",
                [](const GO& go) {
                    if (go.IsNull()) return;
                    if (auto button = go->GetComponent<engine::Button>())
                        button->onClick.RemoveAllListeners();
                })
        .Static("OnPointerDown",
                [](const GO& go, const NameCb& cb) {
                    // No binding is made when Get gives nothing. The wrapper turns the listener's
                    // GameObject argument into the name that cb expects.
                    if (auto l = UIEventListener::Get(go))
                        l->onDown = [cb](const GO& g) {
                            if (cb && g) cb(g->name());  // the name at the time of the event
                        };
                })
        .Static("OnPointerUp", [](const GO& go, const NameCb& cb) {
            if (auto l = UIEventListener::Get(go))
                l->onUp = [cb](const GO& g) {
                    if (cb && g) cb(g->name());
                };
        });
    // Builds one registration function per drag field: the pointer to member is captured by value,
    // and the returned lambda stores cb into that field of go's listener. The callback goes in
    // unwrapped, so it receives the listener's own arguments and not just a name. An empty cb
    // overwrites the earlier one and so unbinds it.
    auto drag = [](DragCb UIEventListener::*field) {
        return [field](const GO& go, DragCb cb) {
            if (auto l = UIEventListener::Get(go)) (*l).*field = std::move(cb);
        };
    };
    // DragUI pairs with onDrag, the move event, and not with onBeginDrag, which belongs to
    // BeginDrag.
    b.Static("BeginDrag", drag(&UIEventListener::onBeginDrag))
        .Static("EndDrag", drag(&UIEventListener::onEndDrag))
        .Static("DragUI", drag(&UIEventListener::onDrag))
        .Static("DropUI", drag(&UIEventListener::onDrop));
}

// The type is passed on as the untouched Lua value, so the GameObject method sees just what the
// script wrote. ComponentCall picks that method by its text, so a misspelt name still compiles and
// shows up when a script makes the call.
void RegisterComponents(binding::ClassBuilder<LuaHelper>& b) {
    b.Static("AddComponent", [](lua_State* L, const GO& go,
                                const LuaRef& t) { return ComponentCall(L, go, "AddComponent", t); })
        .Static("GetComponent", [](lua_State* L, const GO& go,
                                   const LuaRef& t) { return ComponentCall(L, go, "GetComponent", t); })
        // Gives the component and removes nothing: scripts rely on that.
        .Static("RemoveComponent", [](lua_State* L, const GO& go,
                                      const LuaRef& t) { return ComponentCall(L, go, "GetComponent", t); })
        .Static("GetComponentInChildren",
                [](lua_State* L, const GO& go, const LuaRef& t) {
                    return ComponentCall(L, go, "GetComponentInChildren", t);
                })
        .Static("GetComponentsInChildren",
                [](lua_State* L, const GO& go, const LuaRef& t) {
                    return ComponentCall(L, go, "GetComponentsInChildren", t);
                })
        .Static("AddMissingComponent",
                [](lua_State* L, const GO& go, const LuaRef& t) { return AddMissing(L, go, t); });
}

// These functions share one pattern: push the component or nil, take it into a LuaRef, pop the
// slot, then act if the ref is valid. A missing object, a missing component and an unexported
// class all end as an invalid ref, so the play and fade calls then do nothing.
void RegisterAnimation(binding::ClassBuilder<LuaHelper>& b) {
    b.Static(
         "LayeredAnimationsPlay",
         [](lua_State* L, const GO& go, const LuaRef& clip, bool loop, const LuaRef& actionEnd, float fade) {
             PushComponentByName(L, go, "MRV.LayeredAnimations");
             // The ref holds the component independently of the stack, so the slot can be freed
             // before the call and no stray value is left behind.
             LuaRef c = LuaRef::FromStack(L, -1);
             lua_pop(L, 1);
             if (c.Valid()) luahelper::CallMethod(L, 0, c, "Play", clip, loop, actionEnd, fade);
         })
        .Static("LayeredAnimationsPlayMix",
                [](lua_State* L, const GO& go, const LuaRef& clip, const LuaRef& actionEnd, float fade) {
                    PushComponentByName(L, go, "MRV.LayeredAnimations");
                    LuaRef c = LuaRef::FromStack(L, -1);
                    lua_pop(L, 1);
                    if (c.Valid()) luahelper::CallMethod(L, 0, c, "PlayMix", clip, actionEnd, fade);
                })
        .Static("SetAnimationWrapMode",
                [](lua_State* L, const GO& go, bool isLoop) {
                    PushComponentByName(L, go, "Engine.Animation");
                    LuaRef a = LuaRef::FromStack(L, -1);
                    lua_pop(L, 1);
                    // The mode is written by its name: isLoop true sets the text Loop, false sets
                    // Once.
                    if (a.Valid())
                        luahelper::SetMember(L, a, "wrapMode", std::string(isLoop ? "Loop" : "Once"));
                })
        .Static("AnimationCrossFade",
                [](lua_State* L, const GO& go, const std::string& name) {
                    PushComponentByName(L, go, "Engine.Animation");
                    LuaRef a = LuaRef::FromStack(L, -1);
                    lua_pop(L, 1);
                    if (a.Valid()) luahelper::CallMethod(L, 0, a, "CrossFade", name);
                })
        .Static("AnimationGetClip", [](lua_State* L, const GO& go, const std::string& name) {
            PushComponentByName(L, go, "Engine.Animation");
            LuaRef a = LuaRef::FromStack(L, -1);
            lua_pop(L, 1);
            // This call has a result, unlike the ones above, so it asks for one value and pushes
            // nil itself when there is no component.
            if (a.Valid())
                luahelper::CallMethod(L, 1, a, "GetClip", name);
            else
                lua_pushnil(L);
            return None();
        });
}

}  // namespace

// Builds LuaHelper in stages: the direct members here, then the groups for UI events, components,
// animation, reflection and screen, which extend the same builder. The notes follow, when the
// members they name are in place.
void RegisterLuaHelper(binding::Registry& r) {
    using H = LuaHelper;
    RegisterEvents(r);
    auto b = r.Class<H>("LuaHelper");
    // Members with two forms, such as SetParent and TransformFind, are wrapped in lambdas with
    // spelled-out parameter types, so each registration fixes one form and both share a script
    // name.
    b.Summary(
         "Small services for the scripts: placement, hierarchy, components, UI event bindings, "
         "reflection-made containers and callbacks, bits, MD5, platform facts, the resource address.")
        .Static("SetGameObjectPosition", &H::SetGameObjectPosition)
        .Static("SetLocalPosition", &H::SetLocalPosition)
        .Static("SetGameObjectPositionByTarget", &H::SetGameObjectPositionByTarget)
        .Static("SetGameObjectPositionLerp", &H::SetGameObjectPositionLerp)
        .Static("SetGameObjectScale", &H::SetGameObjectScale)
        .Static("SetGameObjectRotation", &H::SetGameObjectRotation)
        .Static("SetGameObjectRotationByTarget", &H::SetGameObjectRotationByTarget)
        .Static("SetGameObjectLookAtPos", &H::SetGameObjectLookAtPos)
        .Static("SetGameObjectLookAtTarget", &H::SetGameObjectLookAtTarget)
        .Static("RotateVector3", &H::RotateVector3)
        .Static("ChangeRotation", &H::ChangeRotation)
        .Static("SetGameObjectActive", &H::SetGameObjectActive)
        .Static("GetGameObjectActive", &H::GetGameObjectActive)
        .Static("SetParent", [](const GO& go, const GO& parent) { H::SetParent(go, parent); })
        .Static("SetParent",
                [](const GO& go, const engine::Ref<engine::Transform>& p) { H::SetParent(go, p); })
        .Static("SetGameObjectName", &H::SetGameObjectName)
        .Static("GetGameObjectName", &H::GetGameObjectName)
        .Static("TransformFind",
                [](const GO& go, const std::string& path) { return H::TransformFind(go, path); })
        .Static("TransformFind", [](const engine::Ref<engine::Transform>& t,
                                    const std::string& path) { return H::TransformFind(t, path); })
        .Static("GetChildCount", &H::GetChildCount)
        .Static("GetChild", &H::GetChild)
        .Static("AddFlag", &H::AddFlag)
        .Static("BitOr", &H::BitOr)
        .Static("RemoveFlag", &H::RemoveFlag)
        .Static("HasFlag", &H::HasFlag)
        .Static("HasAllFlag", &H::HasAllFlag)
        .Static("BitAnd", &H::BitAnd)
        .Static("BitLShift", &H::BitLShift)
        .Static("BitRShift", &H::BitRShift)
        .Static("ReplaceString", &H::ReplaceString)
        .Static("MD5", &H::MD5)
        .Static("IsOnMobile", &H::IsOnMobile)
        .Static("IsTouch", &H::IsTouch)
        .Static("GetPlatform", &H::GetPlatform)
        .Static("getPlatform", &H::getPlatform)
        .Static("setResUrl", &H::setResUrl)
        .Static("getResUrl", &H::getResUrl)
        // The hit is an out value: (ray, length, layer) gives ok, hit; a script passing its own record
        // (ray, hit, length, layer) gets the same two results.
        .Static("RayFunction", [](const engine::Ray& ray, binding::Out<engine::RaycastHit> hit, int length,
                                  int layer) { return H::RayFunction(ray, *hit, length, layer); })
        .Static("RayFunction", [](const engine::Ray& ray, binding::Ref<engine::RaycastHit> hit, int length,
                                  int layer) { return H::RayFunction(ray, *hit, length, layer); })
        .Static("OnCombine",
                [](const GO& root, const std::map<std::string, engine::Ref<engine::Transform>>& bones) {
                    H::OnCombine(root, bones);
                })
        .Static("OnCombine", [](lua_State* L, const GO& root,
                                const std::shared_ptr<scriptc::ScriptDictionary>& d) {
            // A dictionary made by CreateDictionaryInstance: its text keys and transform values.
            std::map<std::string, engine::Ref<engine::Transform>> bones;
            // A nil dictionary leaves bones empty and OnCombine still runs. Only text keys with an
            // existing transform get through: given "Hip" with a transform, 3 with a transform and
            // "Arm" with the number 5, the map holds just "Hip".
            if (d)
                for (const auto& e : d->entries()) {
                    if (e.key.Type() != LUA_TSTRING) continue;
                    e.value.Push(L);
                    bool isTransform = binding::Convert<engine::Ref<engine::Transform>>::Is(L, -1, true);
                    engine::Ref<engine::Transform> t;
                    if (isTransform) t = binding::Convert<engine::Ref<engine::Transform>>::Get(L, -1);
                    lua_pop(L, 1);
                    if (t) bones[e.key.As<std::string>()] = t;
                }
            H::OnCombine(root, bones);
        });
    RegisterBindings(b);
    RegisterComponents(b);
    RegisterAnimation(b);
    luahelper::RegisterReflection(r, b);
    luahelper::RegisterScreen(r, b);
    luahelper::NoteLuaHelper(r, b);

    // The method form and the LuaHelper function both end in AddMissing, so they cannot drift
    // apart.
    r.Class<engine::GameObject>("Engine.GameObject")
        .Method("AddMissingComponent", [](engine::GameObject& g, lua_State* L, const LuaRef& t) {
            return AddMissing(L, g.SelfRef<engine::GameObject>(), t);
        });
    // An empty tag type without data or a registered constructor; it gives the static IsNull a
    // class to belong to.
    struct EngineObjectExtension {};
    r.Class<EngineObjectExtension>("EngineObjectExtension")
        .Summary("IsNull of every engine object, also as obj:IsNull().")
        .Static("IsNull", [](const engine::Ref<engine::Object>& o) { return o.IsNull(); })
        .Note("IsNull", "Whether obj is nil or a destroyed engine object (any other value raises an error).",
              {"obj"});
}
