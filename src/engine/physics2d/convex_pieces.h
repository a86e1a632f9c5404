#pragma once
// Turning a collider's polygon into pieces the physics engine accepts: convex, 3 to 8 points, no
// degenerate slivers.
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

// The convex pieces of a simple polygon (either winding): the polygon itself when it is convex with at
// most 8 points, else triangles by ear clipping. Points closer than the weld distance merge; pieces with
// no area are dropped, so bad input gives fewer pieces, never an invalid one.
std::vector<std::vector<Vector2>> ConvexPieces(const std::vector<Vector2>& polygon);

// The strictly convex hull (counter-clockwise) of the points after welding; empty when it has no area.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points);

}  // namespace engine
