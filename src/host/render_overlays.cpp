/*
 * Draws a debug picture of the current map: blocked cells and cell outlines, then spot links and
 * spots, then the recent routes. AddDebugOverlays hands DrawMap to the frame renderer, and DrawMap
 * looks the map manager up again on each call and keeps nothing between calls. The grid part and
 * the spot part are independent, and each is left out until its data is prepared.
 */
#include "host/render_overlays.h"

#include <algorithm>

#include "engine/render/frame_renderer.h"
#include "world_map/map_manager.h"

namespace mrv {

namespace {

// Block cells and spot points are drawn one world unit per cell, the grid's origin at the world's.
constexpr float kCell = 1.0f;

void DrawMap(engine::World&, engine::OverlayPainter& p) {
    // Only a map the scripts made: the overlay never creates the manager.
    auto* mm = MRV::MapManager::m_instance.get();
    if (!mm) return;
    const engine::View& v = p.view();
    // Frame y grows downwards, so the bottom left corner (0, height) gives the lowest world x and
    // y and the top right corner the highest.
    engine::Vector3 lo = v.FromFrame({0, static_cast<float>(v.height)}),
                    hi = v.FromFrame({static_cast<float>(v.width), 0});
    if (auto& block = mm->m_MapBlock; block && block->IsPrepared) {
        // Visits just the cells in view, held within the grid. For a view from x = 2.3 to 5.7, m0
        // is 2 and m1 is 6, so columns 2 to 5 are drawn.
        int m0 = std::max(0, static_cast<int>(lo.x / kCell)),
            m1 = std::min(block->Width(), static_cast<int>(hi.x / kCell) + 1);
        int n0 = std::max(0, static_cast<int>(lo.y / kCell)),
            n1 = std::min(block->Height(), static_cast<int>(hi.y / kCell) + 1);
        for (int m = m0; m < m1; ++m)
            for (int n = n0; n < n1; ++n) {
                engine::Vector3 a(m * kCell, n * kCell, 0), b((m + 1) * kCell, (n + 1) * kCell, 0);
                if (block->IsBlocked(m, n)) p.Box(a, b, engine::Color(1, 0, 0, 0.25f), true);
                p.Box(a, b, engine::Color(1, 1, 1, 0.15f));
            }
    }
    if (auto& spots = mm->m_MapSpotPath; spots && spots->IsPrepared) {
        // Spot coordinates count cells, and the half moves the point to the cell's middle: (3, 4)
        // is drawn at (3.5, 4.5).
        auto at = [](const MRV::SFinderPointer& s) {
            return engine::Vector3((s.fPointX + 0.5f) * kCell, (s.fPointY + 0.5f) * kCell, 0);
        };
        // A link is dropped when either of its ends can't be found among the spots.
        for (const auto& [from, targets] : spots->m_vecFinderLiner()) {
            auto a = spots->FindSpot(from);
            if (!a) continue;
            for (int to : targets)
                if (auto b = spots->FindSpot(to)) p.Line(at(*a), at(*b), engine::Color(0, 1, 1, 0.8f));
        }
        for (const auto& s : spots->Spots()) {
            engine::Vector3 c = at(*s), d(0.15f * kCell, 0.15f * kCell, 0);
            p.Box(c - d, c + d, engine::Color(1, 1, 0, 1), true);
        }
    }
    // The last routes found, over everything else: grid routes green, spot routes magenta, older ones
    // fainter.
    auto centre = [](MRV::GridPoint g) {
        return engine::Vector3((g.x + 0.5f) * kCell, (g.y + 0.5f) * kCell, 0);
    };
    auto routes = [&](const MRV::RecentRoutes& recent, engine::Color c) {
        // Each route has 0.6 of the alpha of the one before (1, 0.6, 0.36), which relies on the
        // list running from newest to oldest.
        float alpha = 1;
        for (const auto& r : recent.routes()) {
            engine::Color k(c.r, c.g, c.b, alpha);
            engine::Vector3 from = centre(r.start);
            for (const auto& step : r.steps) {
                engine::Vector3 to = centre(step);
                p.Line(from, to, k);
                from = to;
            }
            // `from` is now the last step, or the start itself for a route without steps.
            engine::Vector3 d(0.25f * kCell, 0.25f * kCell, 0);
            p.Box(from - d, from + d, k);  // the destination
            alpha *= 0.6f;
        }
    };
    if (auto& block = mm->m_MapBlock; block && block->IsPrepared) routes(block->m_recentRoutes, {0, 1, 0, 1});
    if (auto& spots = mm->m_MapSpotPath; spots && spots->IsPrepared)
        routes(spots->m_recentRoutes, {1, 0, 1, 1});
}

}  // namespace

void AddDebugOverlays(engine::FrameRenderer& renderer) {
    renderer.AddOverlaySource(DrawMap);
}

}  // namespace mrv
