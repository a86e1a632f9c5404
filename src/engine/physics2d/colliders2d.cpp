/*
 * Keeps the editable shape of each collider kind in local units and turns it into circles,
 * polygons and edges when asked. A setter checks its input first where there is something to
 * check, leaves the old value in place on failure, and otherwise stores the new one and marks the
 * shape dirty. The LocalGeometry overrides only read the stored fields, add the collider's offset
 * and append to the output, so they can run again at any time.
 */
#include "engine/physics2d/colliders2d.h"

#include <cmath>

#include "engine/base/debug.h"
#include "engine/physics2d/physics_limits.h"

namespace engine {
namespace {
// A size from a script or content: a negative one counts as its size; each axis in [0.001, 100000].
bool SizeOk(const Collider2D& c, Vector2 s, Vector2 kept) {
    // The check runs on absolute values, so a caller that gets true must store Abs(s), not s. NaN
    // and infinite axes fail here too.
    if (PhysicsSizeOk(std::fabs(s.x)) && PhysicsSizeOk(std::fabs(s.y))) return true;
    RefusePhysicsValue(c, "size " + PhysicsText(s) + " is outside [" + PhysicsText(kMinPhysicsSize) + ", " +
                              PhysicsText(kMaxPhysicsSize) + "]; it keeps " + PhysicsText(kept));
    return false;
}
Vector2 Abs(Vector2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}
// Points of edges and polygons, in local units: within the positions the physics takes.
bool PointsOk(const Collider2D& c, const std::vector<Vector2>& points, const char* what) {
    // Stops at the first bad point, so a long broken list logs one error. An empty list passes; a
    // minimum count is up to the caller.
    for (Vector2 p : points)
        if (!InPhysicsRange(p, kMaxPhysicsPosition)) {
            RefusePhysicsValue(c, std::string(what) + ": point " + PhysicsText(p) +
                                      " is not finite or beyond +-" + PhysicsText(kMaxPhysicsPosition) +
                                      "; the points stay");
            return false;
        }
    return true;
}
// Appends the corners counter-clockwise from the lower left: center (0, 0) and size (2, 1) give
// (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
void Box(ColliderGeometry& out, Vector2 center, Vector2 size) {
    Vector2 h = size * 0.5f;
    out.polygons.push_back({{center.x - h.x, center.y - h.y},
                            {center.x + h.x, center.y - h.y},
                            {center.x + h.x, center.y + h.y},
                            {center.x - h.x, center.y + h.y}});
}
}  // namespace

void BoxCollider2D::SetSize(Vector2 s) {
    if (!SizeOk(*this, s, size_)) return;
    size_ = Abs(s);
    MarkShapeDirty();
}
void BoxCollider2D::LocalGeometry(ColliderGeometry& out) const {
    Box(out, offset(), size_);
}

void CircleCollider2D::SetRadius(float r) {
    if (!PhysicsSizeOk(std::fabs(r))) {
        RefusePhysicsValue(*this, "radius " + PhysicsText(r) + " is outside [" +
                                      PhysicsText(kMinPhysicsSize) + ", " + PhysicsText(kMaxPhysicsSize) +
                                      "]; it keeps " + PhysicsText(radius_));
        return;
    }
    radius_ = std::fabs(r);
    MarkShapeDirty();
}
void CircleCollider2D::LocalGeometry(ColliderGeometry& out) const {
    out.circles.push_back({offset(), radius_});
}

void CapsuleCollider2D::SetSize(Vector2 s) {
    if (!SizeOk(*this, s, size_)) return;
    size_ = Abs(s);
    MarkShapeDirty();
}
void CapsuleCollider2D::SetDirection(CapsuleDirection2D d) {
    direction_ = d;
    MarkShapeDirty();
}
void CapsuleCollider2D::LocalGeometry(ColliderGeometry& out) const {
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float width = vertical ? size_.x : size_.y;   // across
    float length = vertical ? size_.y : size_.x;  // along
    float r = width * 0.5f;
    Vector2 c = offset();
    // Without this case the box between the two half circles would have a zero or negative side.
    if (length <= width) {
        out.circles.push_back({c, r});
        return;
    }
    // A vertical capsule of size (0.5, 1) has r = 0.25 and half = 0.25: circles at y +0.25 and
    // -0.25, joined by a 0.5 x 0.5 box.
    float half = (length - width) * 0.5f;
    Vector2 axis = vertical ? Vector2(0, 1) : Vector2(1, 0);
    out.circles.push_back({c + axis * half, r});
    out.circles.push_back({c - axis * half, r});
    Box(out, c, vertical ? Vector2(width, length - width) : Vector2(length - width, width));
}

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0}, {0.5f, 0}} {}

bool EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    if (points.size() < 2) {
        Debug::LogError("EdgeCollider2D.points: an edge needs at least two points (got " +
                        std::to_string(points.size()) + ")");
        return false;
    }
    // Checked before the move, so a refused list leaves points_ and the built shape as they were.
    if (!PointsOk(*this, points, "points")) return false;
    points_ = std::move(points);
    MarkShapeDirty();
    return true;
}
void EdgeCollider2D::LocalGeometry(ColliderGeometry& out) const {
    Vector2 o = offset();
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < points_.size(); ++i)
        out.edges.emplace_back(points_[i] + o, points_[i + 1] + o);
}

PolygonCollider2D::PolygonCollider2D()
    : paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}} {}

void PolygonCollider2D::SetPathCount(int n) {
    // Growing adds empty paths, which LocalGeometry skips until SetPath fills them; shrinking
    // drops paths from the end.
    paths_.resize(static_cast<size_t>(std::clamp(n, 0, 1 << 16)));
    MarkShapeDirty(true);
}
std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return {};
    return paths_[static_cast<size_t>(index)];
}
void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0 || index > (1 << 16)) {
        Debug::LogError("PolygonCollider2D.SetPath: path index " + std::to_string(index) +
                        " is out of range");
        return;
    }
    if (!PointsOk(*this, points, "SetPath")) return;
    // An index past the end grows the list: with one path, SetPath(3, ...) gives four, of which 1
    // and 2 are empty.
    if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
    MarkShapeDirty(true);
}
int PolygonCollider2D::GetTotalPointCount() const {
    size_t n = 0;
    for (const auto& p : paths_) n += p.size();
    return static_cast<int>(n);
}
void PolygonCollider2D::LocalGeometry(ColliderGeometry& out) const {
    Vector2 o = offset();
    for (const auto& path : paths_) {
        // Fewer than three points enclose no area.
        if (path.size() < 3) continue;
        std::vector<Vector2> moved;
        moved.reserve(path.size());
        for (Vector2 p : path) moved.push_back(p + o);
        out.polygons.push_back(std::move(moved));
    }
}

}  // namespace engine
