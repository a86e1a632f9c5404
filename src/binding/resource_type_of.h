#pragma once
// The built-in resource kind a script's type argument asks for: none or Object is any kind; a type no
// built-in resource can be (a sprite, a prefab) finds nothing rather than a text or a texture.
#include <optional>

#include "binding/convert.h"
#include "engine/assets/resources.h"

namespace binding {

engine::ResourceType ResourceTypeOf(const std::optional<binding::Type>& t);

}  // namespace binding
