#pragma once
// The animator's parameters: named floats, integers, booleans and triggers that state machines read.
// Clips and states are driven elsewhere; this keeps the values the scripts and components set.
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/behaviour.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

class Animator : public Behaviour {
  public:
    float speed = 1;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 for a parameter never set
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Whether a parameter of that name was ever set, and how many are there.
    bool HasParameter(std::string_view name) const;
    int parameterCount() const { return static_cast<int>(params_.size()); }

  private:
    struct Param {
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Param* Find(std::string_view name);
    const Param* Find(std::string_view name) const;
    Param& Slot(std::string_view name, AnimatorControllerParameterType type);
    std::map<std::string, Param, std::less<>> params_;
};

}  // namespace engine
