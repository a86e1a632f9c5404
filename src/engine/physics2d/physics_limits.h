#pragma once
// The range the 2D physics accepts. Box2D works in floats and asserts on masses and inertias that
// overflow; a value past these limits is refused where it comes in (a field, a body's pose, a push), with
// one error that names the object, so nothing non-finite or absurd ever reaches a body.
#include <string>
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Component;

inline constexpr float kMaxPhysicsPosition = 1e6f;  // world units from the origin, on either axis
inline constexpr float kMaxPhysicsSize = 1e5f;      // sizes and radii, local and world
// Below this a shape's mass and inertia underflow and the solver divides by them.
inline constexpr float kMinPhysicsSize = 1e-3f;
inline constexpr float kMaxPhysicsPush = 1e9f;      // speeds, forces and impulses, per axis
inline constexpr float kMaxPhysicsDensity = 1e6f;   // mass per unit area
inline constexpr float kMinPhysicsDensity = 1e-6f;  // a density above 0 but below this is refused

bool InPhysicsRange(float v, float limit);
bool InPhysicsRange(Vector2 v, float limit);
bool InPhysicsRange(Vector3 v, float limit);
// A size or radius: finite and in [kMinPhysicsSize, kMaxPhysicsSize].
bool PhysicsSizeOk(float v);
// Logs "<Type> on "<object>": <what>".
void RefusePhysicsValue(const Component& c, std::string_view what);
std::string PhysicsText(float v);
std::string PhysicsText(Vector2 v);

}  // namespace engine
