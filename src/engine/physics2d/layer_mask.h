#pragma once
// Named layers (0..31) and masks of them. The names are a project setting: the built-in layers are
// always there; the game's layers are named at start-up from the settings (SetLayerName).
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    static constexpr int kLayerCount = 32;
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // "" for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::span<const std::string> names);
    // Names a layer for this run; an empty name clears it. Out-of-range layers are ignored.
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names only.
    static void ResetLayerNames();
};

}  // namespace engine
