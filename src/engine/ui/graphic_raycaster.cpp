/*
 * Narrows the current event system's hits to graphics on this object or below it, keeping their
 * order; without an enabled event system the result is empty.
 */
#include "engine/ui/graphic_raycaster.h"

#include "engine/ui/event_system.h"

namespace engine {

std::vector<RaycastResult> GraphicRaycaster::Raycast(Vector2 screenPoint) const {
    std::vector<RaycastResult> out;
    auto es = EventSystem::current();
    Transform* mine = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!es || !mine || !isActiveAndEnabled()) return out;
    for (RaycastResult& r : es->RaycastAll(screenPoint)) {
        Transform* t = r.gameObject ? r.gameObject->transformPtr() : nullptr;
        if (t && (t == mine || t->IsChildOf(mine))) out.push_back(std::move(r));
    }
    return out;
}

}  // namespace engine
