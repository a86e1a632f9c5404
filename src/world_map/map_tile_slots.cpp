/*
 * Keeps tiles in a hash map keyed by slot number; Set and Ensure refuse slots at or past count_,
 * so every stored key is below it.
 */
#include "world_map/map_tile_slots.h"

#include "world_map/map_data.h"

namespace MRV {

void MapTileSlots::Assign(size_t count) {
    count_ = count;
    tiles_.clear();
}

std::shared_ptr<MapTile> MapTileSlots::operator[](size_t slot) const {
    if (tiles_.empty()) return nullptr;
    auto it = tiles_.find(static_cast<uint64_t>(slot));
    return it == tiles_.end() || slot >= count_ ? nullptr : it->second;
}

void MapTileSlots::Set(size_t slot, std::shared_ptr<MapTile> tile) {
    if (slot >= count_) return;
    if (tile)
        tiles_[static_cast<uint64_t>(slot)] = std::move(tile);
    else
        tiles_.erase(static_cast<uint64_t>(slot));
}

MapTile* MapTileSlots::Ensure(size_t slot) {
    if (slot >= count_) return nullptr;
    auto& tile = tiles_[static_cast<uint64_t>(slot)];
    if (!tile) tile = std::make_shared<MapTile>();
    return tile.get();
}

// An estimate: a pointer per bucket, plus the stored pair and two pointers of node overhead per
// tile. The MapTile objects themselves are not counted.
size_t MapTileSlots::MemoryUse() const {
    return tiles_.bucket_count() * sizeof(void*) +
           tiles_.size() * (sizeof(Tiles::value_type) + 2 * sizeof(void*));
}

}  // namespace MRV
