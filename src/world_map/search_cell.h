#pragma once
// The search node of both A* searches (block grid and spot graph): a cell, the node it was reached from,
// and its costs, with fVal kept equal to gVal + hVal when either is set through its property.
#include <memory>
#include <utility>

#include "world_map/grid_point.h"

namespace MRV {

template <class Self>
class SearchCell {
  public:
    int m = 0;
    int n = 0;
    std::shared_ptr<Self> parent;
    int gVal = 0;
    int hVal = 0;
    int fVal = 0;

    SearchCell() = default;
    SearchCell(int m, int n, std::shared_ptr<Self> parent, int g, int h)
        : m(m), n(n), parent(std::move(parent)), gVal(g), hVal(h), fVal(MRV::WrapAdd(g, h)) {}

    int GVal() const { return gVal; }
    void SetGVal(int g) {
        gVal = g;
        fVal = MRV::WrapAdd(gVal, hVal);
    }
    int HVal() const { return hVal; }
    void SetHVal(int h) {
        hVal = h;
        fVal = MRV::WrapAdd(gVal, hVal);
    }
    int FVal() const { return fVal; }
};

}  // namespace MRV
