/*
 * Range checks for values on their way into the physics, and the text and logging used when one is
 * refused.
 */
#include "engine/physics2d/physics_limits.h"

#include <cmath>
#include <cstdio>

#include "engine/base/debug.h"
#include "engine/scene/component.h"

namespace engine {

bool InPhysicsRange(float v, float limit) {
    // NaN and infinity fail on isfinite; the limit itself still passes, on both sides of zero.
    return std::isfinite(v) && std::fabs(v) <= limit;
}
bool InPhysicsRange(Vector2 v, float limit) {
    return InPhysicsRange(v.x, limit) && InPhysicsRange(v.y, limit);
}
bool InPhysicsRange(Vector3 v, float limit) {
    return InPhysicsRange(v.x, limit) && InPhysicsRange(v.y, limit) && InPhysicsRange(v.z, limit);
}
bool PhysicsSizeOk(float v) {
    // Takes no absolute value, so a negative size fails unless the caller strips the sign first.
    return std::isfinite(v) && v >= kMinPhysicsSize && v <= kMaxPhysicsSize;
}

void RefusePhysicsValue(const Component& c, std::string_view what) {
    std::string line = c.GetTypeName() + " on \"" + c.objectName() + "\": ";
    line += what;
    Debug::LogError(line);
}

std::string PhysicsText(float v) {
    char buf[32];
    // "%g" keeps six significant digits, so 1000000 is shown as 1e+06.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
std::string PhysicsText(Vector2 v) {
    return "(" + PhysicsText(v.x) + ", " + PhysicsText(v.y) + ")";
}

}  // namespace engine
