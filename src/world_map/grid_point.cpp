#include "world_map/grid_point.h"

#include <cmath>

namespace MRV {

std::shared_ptr<PointStack> PushInOrder(const std::optional<PointArray>& arr) {
    if (!arr) return nullptr;
    auto s = std::make_shared<PointStack>();
    for (const GridPoint& p : *arr) s->push(p);
    return s;
}

std::optional<PointArray> PopOrder(const PointStack* stack) {
    if (!stack) return std::nullopt;
    PointStack copy = *stack;
    PointArray out;
    out.reserve(copy.size());
    while (!copy.empty()) {
        out.push_back(copy.top());
        copy.pop();
    }
    return out;
}

}  // namespace MRV

namespace MRV {

float CellDistance(int x1, int y1, int x2, int y2) {
    float dx = static_cast<float>(x1) - static_cast<float>(x2);
    float dy = static_cast<float>(y1) - static_cast<float>(y2);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace MRV
