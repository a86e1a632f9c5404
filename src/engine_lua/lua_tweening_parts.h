#pragma once
// The parts of RegisterTweening, one file each, and what they share.
#include <memory>
#include <optional>
#include <string>

#include "kit/tweening/tween.h"

namespace binding {
class Registry;
}

namespace mrv::lua_tweening {

// A Lua function made into the library's callback type (scripts may pass either).
struct CallbackObject {
    kit::tweening::TweenCallback fn;
    void Invoke() const {
        if (fn) fn();
    }
};

inline kit::tweening::TweenId NumberId(double n) {
    return {kit::tweening::TweenId::Number, n, {}};
}
inline kit::tweening::TweenId TextId(std::string s) {
    return {kit::tweening::TweenId::Text, 0, std::move(s)};
}

void RegisterTweens(binding::Registry& r);     // Tween, Tweener, Sequence: settings and control
void RegisterShortcuts(binding::Registry& r);  // Tween* members of engine types
void RegisterParams(binding::Registry& r);     // TweenParams and TweenCallback

}  // namespace mrv::lua_tweening
