#pragma once
// Stack discipline: a scoped check that a binding entry leaves the Lua stack as it promised. Debug builds
// only: in release builds the guard is empty, so it costs nothing on the hot paths.
#include <exception>
#include <lua.hpp>

namespace binding {

#ifndef NDEBUG
class StackCheck {
  public:
    // `expected` is how much the top may differ on exit (results pushed, values popped).
    explicit StackCheck(lua_State* L, int expected = 0)
        : L_(L), top_(lua_gettop(L)), expected_(expected), exceptions_(std::uncaught_exceptions()) {}
    StackCheck(const StackCheck&) = delete;
    StackCheck& operator=(const StackCheck&) = delete;
    ~StackCheck() {
        // Unwinding after a throw abandons the stack: the error path resets it.
        if (armed_ && std::uncaught_exceptions() == exceptions_) Verify(expected_);
    }
    // For a lua_CFunction: checks that exactly n results were pushed since the check began.
    int Return(int n) {
        Verify(n);
        armed_ = false;
        return n;
    }
    // Leave without checking (error paths: the stack is abandoned).
    void Release() { armed_ = false; }

  private:
    void Verify(int delta) const;
    lua_State* L_;
    int top_;
    int expected_;
    int exceptions_;
    bool armed_ = true;
};
#else
class StackCheck {
  public:
    explicit StackCheck(lua_State*, int = 0) {}
    StackCheck(const StackCheck&) = delete;
    StackCheck& operator=(const StackCheck&) = delete;
    int Return(int n) { return n; }
    void Release() {}
};
#endif

}  // namespace binding
