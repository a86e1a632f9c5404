/*
 * Cuts a polygon into convex counter-clockwise pieces and builds convex hulls. ConvexPieces welds
 * close points, turns the outline counter-clockwise, then keeps it whole or clips ears until three
 * points are left. Each piece goes through ConvexHull on its way out, which removes flat corners
 * and slivers.
 */
#include "engine/physics2d/convex_pieces.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Above the physics engine's own weld distance, so that it keeps every point we keep.
constexpr float kWeld = 0.004f;
// Outlines and hulls with less area than this count as flat and are dropped.
constexpr float kMinArea = 1e-5f;

// Twice the signed area of the triangle, positive for a left turn: (0, 0), (1, 0), (0, 1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The shoelace sum, positive for a counter-clockwise outline. Doubles lose less when large
// products cancel far from the origin.
float SignedArea(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// Each point is compared with the last one kept: x = 0, 0.003, 0.006 keeps the first and third.
// The final loop welds the end of the closed outline to its start. One non-finite point voids the
// whole outline.
std::vector<Vector2> Welded(const std::vector<Vector2>& in) {
    std::vector<Vector2> out;
    for (const Vector2& p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        if (out.empty() || (p - out.back()).sqrMagnitude() > kWeld * kWeld) out.push_back(p);
    }
    while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= kWeld * kWeld) out.pop_back();
    return out;
}

bool IsConvexCcw(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) <= 0) return false;
    return true;
}

// Needs a counter-clockwise triangle. A point on the border counts as inside, so a corner that
// touches the cut blocks the ear.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

void AddPiece(std::vector<std::vector<Vector2>>& out, std::vector<Vector2> piece) {
    piece = ConvexHull(std::move(piece));
    if (piece.size() >= 3) out.push_back(std::move(piece));
}

}  // namespace

std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
    pts.erase(std::remove_if(pts.begin(), pts.end(),
                             [](Vector2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }),
              pts.end());
    // The chain below needs this order: by x, then by y.
    std::sort(pts.begin(), pts.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> unique;
    for (Vector2 p : pts)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](Vector2 q) { return (p - q).sqrMagnitude() <= kWeld * kWeld; }))
            unique.push_back(p);
    if (unique.size() < 3) return {};
    // Andrew's monotone chain; collinear points dropped.
    std::vector<Vector2> hull(unique.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < unique.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    // The upper chain runs back from the second last point, and t stops it from popping the lower
    // chain. It ends on the first point again, which the resize drops.
    for (size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3 || SignedArea(hull) < kMinArea) return {};
    return hull;
}

std::vector<std::vector<Vector2>> ConvexPieces(const std::vector<Vector2>& polygon) {
    std::vector<std::vector<Vector2>> out;
    std::vector<Vector2> p = Welded(polygon);
    if (p.size() < 3) return out;
    float area = SignedArea(p);
    if (std::fabs(area) < kMinArea) return out;
    // The corner tests below take a left turn as convex, which holds only for a counter-clockwise
    // outline.
    if (area < 0) std::reverse(p.begin(), p.end());
    if (p.size() <= 8 && IsConvexCcw(p)) {
        AddPiece(out, p);
        return out;
    }
    // Ear clipping on the counter-clockwise polygon.
    std::vector<Vector2> v = p;
    // Each round removes one corner, so the loop ends by itself well before this limit.
    size_t guard = v.size() * v.size() + 8;
    while (v.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < v.size(); ++i) {
            Vector2 a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < v.size() && empty; ++j) {
                if (j == i || j == (i + 1) % v.size() || j == (i + v.size() - 1) % v.size()) continue;
                if (InTriangle(v[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            AddPiece(out, {a, b, c});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The indices have shifted, so the search starts over on the smaller polygon.
            break;
        }
        if (!clipped) {
            // Not simple (self-crossing): drop the flattest corner and go on.
            size_t worst = 0;
            float best = INFINITY;
            for (size_t i = 0; i < v.size(); ++i) {
                // This is twice the area the corner would cut off, so the smallest value changes
                // the outline least.
                float c = std::fabs(Cross(v[(i + v.size() - 1) % v.size()], v[i], v[(i + 1) % v.size()]));
                if (c < best) best = c, worst = i;
            }
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(worst));
        }
    }
    if (v.size() == 3) AddPiece(out, v);
    return out;
}

}  // namespace engine
