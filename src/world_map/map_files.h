#pragma once
// Writers of the three binary map files, the inverse of their parsers: used by the map tool and the tests.
#include <array>
#include <cstdint>
#include <vector>

namespace MRV::files {

// cells[m + n * width] holds the value of cell (m, n); only its low three bits are kept.
std::vector<uint8_t> WriteBlockFile(int width, int height, const std::vector<uint8_t>& cells);

struct SpotRecord {
    int id = 0;
    float x = 0;
    float y = 0;
    int important = 0;
};

struct SpotFile {
    bool versioned = true;
    std::array<float, 5> header{};
    std::vector<SpotRecord> spots;
    std::vector<std::pair<int, int>> links;
};
std::vector<uint8_t> WriteSpotFile(const SpotFile& file);

struct AlphaRecord {
    int16_t m = 0;
    int16_t n = 0;
    uint8_t value = 0;
};
std::vector<uint8_t> WriteAlphaFile(const std::vector<AlphaRecord>& records);

}  // namespace MRV::files
