/*
 * Hands each module's opener to the environment under the name scripts require.
 */
#include "luamods/luamods.h"

#include "binding/lua_env.h"

namespace luamods {

void AddBuiltins(binding::LuaEnv& env) {
    env.AddBuildin("pb", OpenPb);
    env.AddBuildin("pack", OpenPack);
    env.AddBuildin("rapidjson", OpenRapidJson);
}

}  // namespace luamods
