#pragma once
// Grid points handed to scripts (x = column m, y = row n), the stack form of routes, and the 32-bit
// arithmetic of the searches: costs wrap like the scripts' integers instead of overflowing.
#include <cstdint>
#include <memory>
#include <optional>
#include <stack>
#include <vector>

#include "engine/math/vector2.h"

namespace MRV {

// The engine's integer 2-vector.
using GridPoint = engine::Vector2Int;

using PointArray = std::vector<GridPoint>;
// Top of the stack is the first step of the route.
using PointStack = std::stack<GridPoint, std::vector<GridPoint>>;

// Items pushed in array order: the array's first item ends up at the bottom.
std::shared_ptr<PointStack> PushInOrder(const std::optional<PointArray>& arr);
// The stack's items in pop order, without consuming it; nullopt for a null stack.
std::optional<PointArray> PopOrder(const PointStack* stack);

}  // namespace MRV

namespace MRV {

inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(uint32_t(a) + uint32_t(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(uint32_t(a) - uint32_t(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(uint32_t(a) * uint32_t(b));
}
inline int32_t WrapAbs(int32_t a) {
    return a < 0 ? static_cast<int32_t>(0u - uint32_t(a)) : a;
}
// |dx| + |dy| in 32-bit wrapping arithmetic.
inline int32_t Manhattan(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return WrapAdd(WrapAbs(WrapSub(x1, x2)), WrapAbs(WrapSub(y1, y2)));
}
// Euclidean distance of two cells, in floats.
float CellDistance(int x1, int y1, int x2, int y2);

}  // namespace MRV
