#pragma once
namespace characters {
// Names the physics layers from the settings ("physics_layers": the name of each layer by its number).
void ApplyPhysicsLayers();
}  // namespace characters
