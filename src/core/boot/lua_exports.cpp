#include "core/boot/lua_exports.h"

#include "binding/registry.h"
#include "core/boot/lua_boot.h"
#include "lua/lua_lua.h"

// One include and one call per subsystem, in dependency order.

namespace mrv {

void RegisterAllExports(binding::Registry& r) {
    (void)r;
    ::RegisterLua(r);
    RegisterBoot(r);
}

}  // namespace mrv
