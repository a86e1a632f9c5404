/*
 * Translates between layer names, layer numbers and bit masks through one table shared by the
 * whole process. The table starts with the built-in names at first use and changes through
 * SetLayerName and ResetLayerNames.
 */
#include "engine/physics2d/layer_mask.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, LayerMask::kLayerCount> BuiltIn() {
    std::array<std::string, LayerMask::kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

// The project's layer names (a project setting, like the screen size): main thread only.
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = BuiltIn();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would match the first of them, layer 3
    // among the built-in names.
    if (name.empty()) return -1;
    const auto& names = Names();
    // When two layers share a name, the lower number wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::span<const std::string> names) {
    unsigned mask = 0;
    for (const auto& n : names) {
        int layer = NameToLayer(n);
        // "Default" and "Water" give 1 | 16 = 17.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() {
    Names() = BuiltIn();
}

}  // namespace engine
