#pragma once
// The alpha map of the current map: a sparse set of cells, keyed m x 1000 + n, each with one alpha byte.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "world_map/map_load_process.h"

namespace MRV {

class MapAlpha {
  public:
    int Width() const { return m_width; }
    void SetWidth(int w) { m_width = w; }
    int Height() const { return m_height; }
    void SetHeight(int h) { m_height = h; }

    bool IsPrepared = false;
    std::unordered_map<int, uint8_t> alphas;

    static int Key(int m, int n);

    // Starts loading "MapAttr/alphadata/{0}.alpha.bytes" through the map manager's loader.
    void LoadAlpha(const std::string& mapCode);
    void OnAlphaLoaded(const std::vector<uint8_t>* bytes);
    // The file form. False with an error line (entries unchanged) when it is short or repeats a cell.
    bool Parse(std::span<const uint8_t> data);
    // The JSON form. Empty text does nothing; a malformed one gives false with an error line and changes
    // nothing.
    bool Parse(std::string_view text);

    bool IsAlpha(int m, int n) const { return alphas.count(Key(m, n)) != 0; }
    // Indexer: reading an absent key throws std::out_of_range (callers test with IsAlpha first).
    uint8_t Get(int key) const;
    void Set(int key, uint8_t value) { alphas[key] = value; }

  private:
    int m_width = 0;
    int m_height = 0;
    MRV::LoadGuard m_loadGuard;
};

}  // namespace MRV
