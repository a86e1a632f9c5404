#pragma once
// An enumerator for the scripts: over a snapshot of values, or over a Lua function that gives the next
// value on each call (nil: no more). It is what a frame task can run, one value a frame.
#include <vector>

#include "binding/lua_ref.h"

namespace scriptc {

class ScriptEnumerator {
  public:
    explicit ScriptEnumerator(std::vector<binding::LuaRef> items) : items_(std::move(items)) {}
    explicit ScriptEnumerator(binding::LuaRef next) : next_(std::move(next)), generated_(true) {}

    // Steps to the next value; false (and no current value) at the end. A Lua error in the function
    // propagates as binding::LuaError and ends the enumerator.
    bool MoveNext();
    const binding::LuaRef& Current() const { return current_; }
    // Back to before the first value; a function's values cannot be replayed (std::logic_error).
    void Reset();
    bool finished() const { return done_; }

  private:
    std::vector<binding::LuaRef> items_;
    binding::LuaRef next_;
    bool generated_ = false;
    long index_ = -1;
    bool done_ = false;
    binding::LuaRef current_;
};

}  // namespace scriptc
