/*
 * Copies the configured layer names into the engine by list position.
 */
#include "characters/physics_layers.h"

#include "core/build_settings.h"
#include "engine/physics2d/layer_mask.h"

namespace characters {

void ApplyPhysicsLayers() {
    std::vector<std::string> names = mrv::BuildSettings::GetStringList("physics_layers");
    // Entries from kLayerCount on are ignored; an empty one keeps its number but leaves that
    // layer's name alone.
    for (size_t i = 0; i < names.size() && i < engine::LayerMask::kLayerCount; ++i)
        if (!names[i].empty()) engine::LayerMask::SetLayerName(static_cast<int>(i), names[i]);
}

}  // namespace characters
