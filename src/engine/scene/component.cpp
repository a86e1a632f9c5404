/*
 * Leads from a component to its object, transform and name through the raw pointer go_, answering
 * with empty values when there is no object.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

Ref<GameObject> Component::gameObject() const {
    if (IsDestroyed() || !go_ || go_->IsDestroyed()) return {};
    return go_->SelfRef<GameObject>();
}

Ref<Transform> Component::transform() const {
    if (IsDestroyed() || !go_) return {};
    return go_->transform();
}

const std::string& Component::objectName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return go_ ? go_->name() : empty;
}

}  // namespace engine
