#pragma once
// The parts of RegisterWorldMap, and what they share.
#include <cstdint>
#include <span>

#include "binding/binding.h"

namespace MRV::lua_world_map {

inline std::span<const uint8_t> Span(const binding::Bytes& b) {
    return {b.data(), b.size()};
}

void RegisterSearch(binding::Registry& r);  // MapBlock, MapSpotPath and their cells
}  // namespace MRV::lua_world_map
