/*
 * Maps an optional script type to a resource kind by trying the known types in turn; an absent
 * type must be ruled out before it is dereferenced.
 */
#include "binding/resource_type_of.h"

#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"

namespace binding {

engine::ResourceType ResourceTypeOf(const std::optional<binding::Type>& t) {
    if (!t || t->Is<engine::Object>()) return engine::ResourceType::Any;
    if (t->Is<engine::TextAsset>()) return engine::ResourceType::TextAsset;
    if (t->Is<engine::Texture2D>()) return engine::ResourceType::Texture2D;
    return engine::ResourceType::None;
}

}  // namespace binding
