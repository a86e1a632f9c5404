/*
 * Joins a Lua error's message and traceback into what(), and aborts debug builds when a Lua stack
 * height is unexpected.
 */
#include "binding/lua_error.h"

#include <cstdio>
#include <cstdlib>

#include "binding/stack_check.h"

namespace binding {

// The base is initialised first, so it reads both parameters before they are moved from.
LuaError::LuaError(std::string message, std::string traceback)
    : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
      message_(std::move(message)),
      traceback_(std::move(traceback)) {}

#ifndef NDEBUG
void StackCheck::Verify(int delta) const {
    int now = lua_gettop(L_);
    if (now != top_ + delta) {
        std::fprintf(stderr, "Lua stack unbalanced: expected top %d, got %d\n", top_ + delta, now);
        std::abort();
    }
}
#endif

}  // namespace binding
