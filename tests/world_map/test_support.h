#pragma once
// Small helpers of the map tests: error lines caught from the engine log, and grids made from files.
#include <random>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "world_map/map_block.h"
#include "world_map/map_files.h"

namespace mrv::test {

class ErrorLines {
  public:
    ErrorLines() {
        m_id = engine::Debug::AddLogListener(
            [this](const std::string& text, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) lines.push_back(text);
            });
    }
    ~ErrorLines() { engine::Debug::RemoveLogListener(m_id); }
    std::vector<std::string> lines;

  private:
    uint64_t m_id;
};

// A prepared grid parsed from a block file of the given cells (cells[m + n * w]).
inline void LoadGrid(MRV::MapBlock& grid, int w, int h, const std::vector<uint8_t>& cells, int bound = 1000) {
    grid.ResetStorage(bound, bound);
    grid.OnBlocksLoaded(nullptr);
    auto bytes = MRV::files::WriteBlockFile(w, h, cells);
    grid.OnBlocksLoaded(&bytes);
}

// Random cells: bit 0 set with probability `density`, bits 1 and 2 random.
inline std::vector<uint8_t> RandomCells(std::mt19937& rng, int w, int h, double density) {
    std::vector<uint8_t> cells(size_t(w) * size_t(h));
    std::bernoulli_distribution blocked(density);
    std::uniform_int_distribution<int> high(0, 3);
    for (auto& c : cells) c = uint8_t((high(rng) << 1) | (blocked(rng) ? 1 : 0));
    return cells;
}

}  // namespace mrv::test
