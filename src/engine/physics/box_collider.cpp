#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A world direction in the transform's own units, level by level from the root (so non-uniform scale
// under a rotated parent stays exact).
Vector3 InverseTransformVector(const Transform& t, Vector3 v) {
    if (const Transform* p = t.parentPtr()) v = InverseTransformVector(*p, v);
    v = Quaternion::Inverse(t.localRotation()) * v;
    Vector3 s = t.localScale();
    return {v.x / s.x, v.y / s.y, v.z / s.z};
}

float Axis(Vector3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
Vector3 Unit(int i) {
    return {i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
}

}  // namespace

// The slab test in the box's own space: there the box is axis-aligned, and since the map is affine the
// ray's parameter is still the world distance.
bool BoxCollider::Intersect(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
    const Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!t || !(maxDistance >= 0)) return false;
    Vector3 o = t->InverseTransformPoint(ray.origin);
    Vector3 d = InverseTransformVector(*t, ray.direction);
    if (!Finite(o) || !Finite(d) || !Finite(center) || !Finite(size)) return false;

    float enter = -INFINITY, exit = INFINITY;
    int face = -1;
    for (int i = 0; i < 3; ++i) {
        float half = std::fabs(Axis(size, i)) * 0.5f;
        float lo = Axis(center, i) - half, hi = Axis(center, i) + half;
        float oi = Axis(o, i), di = Axis(d, i);
        if (di == 0) {
            if (oi < lo || oi > hi) return false;
            continue;
        }
        float t1 = (lo - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            face = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // Starting inside (or past the box) is no hit: a ray meets a collider only where it enters it.
    if (face < 0 || enter < 0 || enter > maxDistance) return false;

    // The entered face's normal: the cross product of its two edges mapped to the world, turned against
    // the ray (exact for any scale, mirrored ones included).
    Vector3 n =
        Vector3::Cross(t->TransformVector(Unit((face + 1) % 3)), t->TransformVector(Unit((face + 2) % 3)));
    float len = n.magnitude();
    if (!(len > 0)) return false;
    n = n * (1.0f / len);
    if (Vector3::Dot(n, ray.direction) > 0) n = n * -1.0f;
    distance = enter;
    normal = n;
    return true;
}

}  // namespace engine
