/*
 * Keeps an ordered list of named layers in which a layer's id, its index and its drawing position
 * are the same number, so finding one by id is plain indexing. The free functions forward to the
 * current world's list and, without a world, answer as if only "Default" with id 0 existed.
 */
#include "engine/render/sorting_layer.h"

namespace engine {

SortingLayers::SortingLayers() {
    layers_.push_back({0, "Default", 0});
}

int SortingLayers::NameToID(std::string_view name) {
    if (name.empty()) return 0;
    for (const auto& l : layers_)
        if (l.name == name) return l.id;
    // With only "Default" in the list, the first new name gets id 1 and value 1. Appending leaves
    // the ids already handed out unchanged.
    int id = static_cast<int>(layers_.size());
    layers_.push_back({id, std::string(name), id});
    return id;
}

std::string SortingLayers::IDToName(int id) const {
    return IsValid(id) ? layers_[static_cast<size_t>(id)].name : "";
}

int SortingLayers::ValueOf(int id) const {
    return IsValid(id) ? layers_[static_cast<size_t>(id)].value : 0;
}

bool SortingLayers::IsValid(int id) const {
    return id >= 0 && static_cast<size_t>(id) < layers_.size();
}

namespace SortingLayer {
namespace {
SortingLayers* Current() {
    return CurrentSortingLayers();
}
}  // namespace

int NameToID(std::string_view name) {
    auto* l = Current();
    return l ? l->NameToID(name) : 0;
}
std::string IDToName(int id) {
    auto* l = Current();
    return l ? l->IDToName(id) : (id == 0 ? "Default" : "");
}
int GetLayerValueFromID(int id) {
    auto* l = Current();
    return l ? l->ValueOf(id) : 0;
}
int GetLayerValueFromName(std::string_view name) {
    // An unknown name is appended by this lookup too.
    return GetLayerValueFromID(NameToID(name));
}
bool IsValid(int id) {
    auto* l = Current();
    return l ? l->IsValid(id) : id == 0;
}
std::vector<SortingLayerInfo> layers() {
    auto* l = Current();
    return l ? l->layers() : std::vector<SortingLayerInfo>{{0, "Default", 0}};
}
}  // namespace SortingLayer

}  // namespace engine
