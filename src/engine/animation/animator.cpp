/*
 * Stores parameters in one map by name. The four Set methods go through Slot, which creates or
 * retypes the entry, and do nothing on a destroyed animator. The getters go through Find and give
 * zero or false for an unknown name.
 */
#include "engine/animation/animator.h"

#include <cmath>

namespace engine {

Animator::Param* Animator::Find(std::string_view name) {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}
const Animator::Param* Animator::Find(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}
// Changing the type leaves the other fields alone: after SetFloat with 2 and SetInteger with 1 on
// one name, the type is Int but GetFloat still returns 2.
Animator::Param& Animator::Slot(std::string_view name, AnimatorControllerParameterType type) {
    auto it = params_.find(name);
    if (it == params_.end()) it = params_.emplace(std::string(name), Param{}).first;
    it->second.type = type;
    return it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
    // A NaN is dropped before Slot, so it neither overwrites a value nor creates the parameter.
    if (IsDestroyed() || std::isnan(value)) return;
    Slot(name, AnimatorControllerParameterType::Float).f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (!IsDestroyed()) Slot(name, AnimatorControllerParameterType::Int).i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (!IsDestroyed()) Slot(name, AnimatorControllerParameterType::Bool).b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->b;
}
void Animator::SetTrigger(std::string_view name) {
    if (!IsDestroyed()) Slot(name, AnimatorControllerParameterType::Trigger).b = true;
}
// Uses Find, so resetting an unknown name does not create it.
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Find(name)) p->b = false;
}
// Triggers and booleans share the field b, hence the type check. Reading does not clear the
// trigger.
bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorControllerParameterType::Trigger && p->b;
}
bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

}  // namespace engine
