#pragma once
// Copies of live scene objects (templates kept deactivated in a screen, such as list items): the object
// tree with names, active flags, layers, tags, transforms and UI rectangles, and the components of the
// kinds listed in object_clone.cpp with their settings. Other components are left out of the copy.
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// A copy of `original` under `parent` (a root of the active scene without one); null for a destroyed one.
Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Ref<Transform>& parent = {});

}  // namespace engine
