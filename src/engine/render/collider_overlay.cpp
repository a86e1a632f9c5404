// The debug overlay's 2D colliders: polygons and edges as lines, circles as 16-sided rings; triggers in
// yellow, the others in green.
#include <cmath>

#include "engine/physics2d/collider2d.h"
#include "engine/render/frame_renderer.h"
#include "engine/scene/world.h"

namespace engine {

// Shapes are handed over as world points; the painter's Line projects them to the frame. Colliders
// that are disabled or on an inactive object draw nothing.
void DrawColliders(World& world, OverlayPainter& p) {
    ColliderGeometry g;
    for (const auto& c : world.FindObjectsOfType<Collider2D>()) {
        if (!c->isActiveAndEnabled()) continue;
        // Emptied for each collider, so the previous one's shapes are not drawn again in this
        // one's colour.
        g = {};
        c->BuildGeometry(g);
        Color color = c->isTrigger() ? Color(1, 0.9f, 0.2f, 0.9f) : Color(0.3f, 1, 0.4f, 0.9f);
        // The modulo closes the outline: with four points, the side from index 3 returns to index
        // 0.
        for (const auto& poly : g.polygons)
            for (size_t i = 0; i < poly.size(); ++i) p.Line(poly[i], poly[(i + 1) % poly.size()], color);
        for (const auto& [a, b] : g.edges) p.Line(a, b, color);
        for (const auto& circle : g.circles) {
            constexpr int kSides = 16;
            // Side 0 spans 0 to 22.5 degrees; side 15 ends at the full turn.
            for (int i = 0; i < kSides; ++i) {
                float a0 = 6.2831853f * i / kSides, a1 = 6.2831853f * (i + 1) / kSides;
                p.Line(Vector3(circle.center.x + std::cos(a0) * circle.radius,
                               circle.center.y + std::sin(a0) * circle.radius, 0),
                       Vector3(circle.center.x + std::cos(a1) * circle.radius,
                               circle.center.y + std::sin(a1) * circle.radius, 0),
                       color);
            }
        }
    }
}

}  // namespace engine
