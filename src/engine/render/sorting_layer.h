#pragma once
// Sorting layers: named drawing layers, drawn in their list order (a renderer's sorting order sorts inside
// its layer). The list starts with "Default"; content has no project settings file, so a name met for the
// first time is appended on top. Each world keeps its own list.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SortingLayerInfo {
    int id = 0;
    std::string name;
    int value = 0;  // position in the drawing order
};

class SortingLayers {
  public:
    SortingLayers();
    // The id of the named layer, appended when new; 0 ("Default") for an empty name.
    int NameToID(std::string_view name);
    // The name of a layer id; empty for an unknown id.
    std::string IDToName(int id) const;
    // The drawing position of a layer; 0 for an unknown id.
    int ValueOf(int id) const;
    bool IsValid(int id) const;
    const std::vector<SortingLayerInfo>& layers() const { return layers_; }

  private:
    std::vector<SortingLayerInfo> layers_;
};

// The current world's layers (null without a world); the world provides them.
SortingLayers* CurrentSortingLayers();

// The current world's layers (a world-less process only knows "Default").
namespace SortingLayer {
int NameToID(std::string_view name);
std::string IDToName(int id);
int GetLayerValueFromID(int id);
int GetLayerValueFromName(std::string_view name);
bool IsValid(int id);
std::vector<SortingLayerInfo> layers();
}  // namespace SortingLayer

}  // namespace engine
