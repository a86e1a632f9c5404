#pragma once
// Conversions of engine types: references to engine objects (engine::Ref<T>) and frame tasks.
//
// - engine::Ref<T> is the object itself in Lua (shared ownership); an empty reference is nil. A destroyed
//   object stays a userdata that answers IsNull() with true and ignores calls.
// - engine::Task (move-only) comes to Lua as a CS.Engine.FrameTask object that can be started once; where
//   a task is expected, such an object or a Lua function is accepted. A Lua function runs as a frame task
//   in a Lua coroutine: each coroutine.yield() waits one frame, returning ends the task, an error ends it
//   and is logged with its traceback.
#include <memory>

#include "binding/convert.h"
#include "engine/frame/frame_task.h"
#include "engine/math/vector3.h"
#include "engine/scene/object.h"

namespace engine {
class Sprite;
}

namespace binding {

template <class T>
struct RefConvert {
    using U = std::remove_cv_t<T>;
    static bool Is(lua_State* L, int idx, bool strict) {
        return lua_isnoneornil(L, idx) || ObjectKind<U>::Is(L, idx, strict);
    }
    static engine::Ref<T> Get(lua_State* L, int idx) {
        U* p = ObjectKind<U>::GetPtr(L, idx);
        if (!p) return {};
        Holder* h = ToHolder(L, idx);
        if (h->owner) return engine::Ref<T>(std::shared_ptr<T>(h->owner, p));
        if (auto sp = static_cast<engine::Object*>(p)->weak_from_this().lock())
            return engine::Ref<T>(std::shared_ptr<T>(sp, p));
        return engine::Ref<T>(std::shared_ptr<T>(std::shared_ptr<T>(), p));
    }
    static void Push(lua_State* L, const engine::Ref<T>& r) {
        if (!r.get()) return lua_pushnil(L);
        ObjectKind<U>::PushShared(L, std::const_pointer_cast<U>(r.shared()));
    }
    static std::string Name(const Registry* r) { return ObjectKind<U>::Name(r); }
};

template <class T>
struct Convert<engine::Ref<T>> : RefConvert<T> {};

// A texture is taken where a sprite is expected (renderer.sprite = texture, as a PNG asset loads): its
// sprite of the whole texture (engine::Sprite::OfTexture). Only in the loose pass, as for vectors. Defined
// in engine_convert.cpp.
template <>
struct Convert<engine::Ref<engine::Sprite>> : RefConvert<engine::Sprite> {
    static bool Is(lua_State* L, int idx, bool strict);
    static engine::Ref<engine::Sprite> Get(lua_State* L, int idx);
};

// A Vector3 is taken where a Vector2 is asked for (z dropped), and a Vector2 where a Vector3 is (z 0), as
// scripts written for the engine expect (rb:MovePosition(transform.position)). Only in the loose pass:
// among overloads an exact type still wins.
template <class T, class Other>
struct VectorKind : ObjectKind<T> {
    static bool Is(lua_State* L, int idx, bool strict) {
        return ObjectKind<T>::Is(L, idx, strict) || (!strict && ObjectKind<Other>::Is(L, idx, strict));
    }
    static T Get(lua_State* L, int idx) {
        if (!ObjectKind<T>::Is(L, idx, true) && ObjectKind<Other>::Is(L, idx, true)) {
            const Other& o = *ObjectKind<Other>::GetPtr(L, idx);
            if constexpr (std::is_same_v<T, engine::Vector2>)
                return engine::Vector2(o.x, o.y);
            else
                return engine::Vector3(o.x, o.y, 0);
        }
        return ObjectKind<T>::Get(L, idx);
    }
};
template <>
struct Convert<engine::Vector2> : VectorKind<engine::Vector2, engine::Vector3> {};
template <>
struct Convert<engine::Vector3> : VectorKind<engine::Vector3, engine::Vector2> {};
template <>
inline constexpr bool kConvertsOthers<engine::Vector2> = true;
template <>
inline constexpr bool kConvertsOthers<engine::Vector3> = true;

// Holds a frame task until something starts it.
struct FrameTask {
    engine::Task task;
    bool started = false;
};

// A frame task running a Lua function (see the header comment). Defined in engine_convert.cpp.
engine::Task LuaFunctionTask(const LuaRef& fn);

template <>
struct Convert<engine::Task> {
    static bool Is(lua_State* L, int idx, bool) {
        if (lua_isfunction(L, idx)) return true;
        Holder* h = ToHolder(L, idx);
        return h && CastHolder(h, typeid(FrameTask));
    }
    static engine::Task Get(lua_State* L, int idx) {
        if (lua_isfunction(L, idx)) return LuaFunctionTask(LuaRef::FromStack(L, idx));
        Holder* h = ToHolder(L, idx);
        auto* box = h ? static_cast<FrameTask*>(CastHolder(h, typeid(FrameTask))) : nullptr;
        if (!box) ThrowExpected(L, idx, "frame task or function");
        if (box->started) throw ArgumentError("this frame task was already started");
        box->started = true;
        return std::move(box->task);
    }
    static void Push(lua_State* L, engine::Task& t) {
        auto box = std::make_shared<FrameTask>();
        box->task = std::move(t);
        ObjectKind<FrameTask>::PushShared(L, std::move(box));
    }
    static void Push(lua_State* L, engine::Task&& t) { Push(L, t); }
    static std::string Name(const Registry*) { return "Engine.FrameTask"; }
};

}  // namespace binding
