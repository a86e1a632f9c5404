#pragma once
// The last few routes a search found, newest first, each from its start cell in walking order (the
// debug overlay draws them over the map).
#include <deque>

#include "world_map/grid_point.h"

namespace MRV {

struct FoundRoute {
    GridPoint start;
    PointArray steps;  // walking order, the destination last
};

class RecentRoutes {
  public:
    static constexpr size_t kKept = 4;
    // `path` as the searches give it: the destination first, back to the first step after the start.
    void Add(GridPoint start, const PointArray& path) {
        routes_.push_front(FoundRoute{start, PointArray(path.rbegin(), path.rend())});
        if (routes_.size() > kKept) routes_.pop_back();
    }
    void Clear() { routes_.clear(); }
    const std::deque<FoundRoute>& routes() const { return routes_; }

  private:
    std::deque<FoundRoute> routes_;
};

}  // namespace MRV
