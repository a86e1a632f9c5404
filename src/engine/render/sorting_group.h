#pragma once
// SortingGroup: the renderers under its object sort as one unit at the group's layer and order, and by
// their own layer and order inside the group.
#include <string>

#include "engine/render/sorting_layer.h"
#include "engine/scene/behaviour.h"

namespace engine {

class SortingGroup : public Behaviour {
  public:
    int sortingLayerID() const { return sortingLayerID_; }
    void SetSortingLayerID(int id) {
        if (SortingLayer::IsValid(id)) sortingLayerID_ = id;
    }
    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
    void SetSortingLayerName(const std::string& name) { sortingLayerID_ = SortingLayer::NameToID(name); }
    int sortingOrder = 0;

  private:
    int sortingLayerID_ = 0;
};

}  // namespace engine
