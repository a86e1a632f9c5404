#pragma once
// The tile slots of a map description: a fixed number of slots of which only the few that hold objects
// take memory. Reads of an empty slot (or one past the end) give null.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace MRV {

class MapTile;

class MapTileSlots {
  public:
    using Tiles = std::unordered_map<uint64_t, std::shared_ptr<MapTile>>;

    // `count` empty slots.
    void Assign(size_t count);
    // Every slot emptied; the count stays.
    void Clear() { tiles_.clear(); }
    size_t size() const { return count_; }
    // Slots that hold a tile.
    size_t Occupied() const { return tiles_.size(); }

    std::shared_ptr<MapTile> operator[](size_t slot) const;
    // Stores `tile` (null empties the slot); ignored past the end.
    void Set(size_t slot, std::shared_ptr<MapTile> tile);
    // The tile of a slot, made when the slot is empty; null past the end.
    MapTile* Ensure(size_t slot);

    // The occupied slots, in no particular order.
    const Tiles& Occupants() const { return tiles_; }
    size_t MemoryUse() const;

  private:
    size_t count_ = 0;
    Tiles tiles_;
};

}  // namespace MRV
