#include "binding/engine_convert.h"

#include "binding/inspect.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture2d.h"

namespace binding {

namespace {

// A Lua function running in its own Lua coroutine, one resume per frame.
struct LuaThread {
    LuaRef fn;      // until the first step
    LuaRef thread;  // keeps the coroutine alive while it runs

    // True when the task has ended.
    bool Step() {
        lua_State* L = thread.Valid() ? thread.State() : fn.State();
        const auto& env = thread.Valid() ? thread.Env() : fn.Env();
        if (!L || (env && env->retired)) {  // the environment is gone or replaced: end, letting go of it
            thread = LuaRef();
            fn = LuaRef();
            return true;
        }
        lua_State* co = nullptr;
        StackCheck chk(L);
        if (!thread.Valid()) {
            co = lua_newthread(L);  // [+1] thread
            thread = LuaRef::FromStack(L, -1);
            lua_pop(L, 1);
            fn.Push(co);  // the registry is shared by every thread of the state
            fn = LuaRef();
        } else {
            thread.Push(L);
            co = lua_tothread(L, -1);
            lua_pop(L, 1);
        }
        int nres = 0;
        int rc = lua_resume(co, nullptr, 0, &nres);
        if (rc == LUA_YIELD) {
            lua_pop(co, nres);
            return false;
        }
        if (rc == LUA_OK) {
            thread = LuaRef();
            return true;
        }
        const char* m = lua_tostring(co, -1);
        std::string message = m ? m : "(error object is not a string)";
        lua_pushstring(L, message.c_str());
        NotifyErrorObserver(L, co, -1);  // the dead coroutine's stack is still there to look at
        lua_pop(L, 1);
        luaL_traceback(L, co, nullptr, 0);  // [+1] traceback
        std::string trace = lua_tostring(L, -1);
        lua_pop(L, 1);
        thread = LuaRef();
        throw LuaError(std::move(message), std::move(trace));
    }
};

}  // namespace

engine::Task LuaFunctionTask(const LuaRef& fn) {
    auto t = std::make_shared<LuaThread>();
    t->fn = fn;
    return engine::Task::FromStep([t] { return t->Step(); });
}

bool Convert<engine::Ref<engine::Sprite>>::Is(lua_State* L, int idx, bool strict) {
    return RefConvert<engine::Sprite>::Is(L, idx, strict) ||
           (!strict && ObjectKind<engine::Texture2D>::Is(L, idx, true));
}

engine::Ref<engine::Sprite> Convert<engine::Ref<engine::Sprite>>::Get(lua_State* L, int idx) {
    if (!lua_isnoneornil(L, idx) && !ObjectKind<engine::Sprite>::Is(L, idx, true) &&
        ObjectKind<engine::Texture2D>::Is(L, idx, true))
        return engine::Sprite::OfTexture(Convert<engine::Ref<engine::Texture2D>>::Get(L, idx));
    return RefConvert<engine::Sprite>::Get(L, idx);
}

}  // namespace binding
