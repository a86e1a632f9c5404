/*
 * Serializes a block grid, a spot graph and alpha records as little-endian bytes. The writers
 * append field by field through Put, so the order of the calls is the file layout.
 */
#include "world_map/map_files.h"

#include <cstring>

#include "engine/base/little_endian.h"

namespace MRV::files {

namespace {

// The type of v decides how many bytes are written, so callers cast to the exact width first. A
// uint16_t put into a 4-byte buffer grows it to 6 and lands at offset 4.
template <class T>
void Put(std::vector<uint8_t>& out, T v) {
    out.resize(out.size() + sizeof(T));
    engine::le::Store(v, out.data() + out.size() - sizeof(T));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    Put(out, v);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put(out, v);
}
void PutFloat(std::vector<uint8_t>& out, float f) {
    Put(out, f);
}

}  // namespace

// cells must hold width x height values. The file runs column by column while cells runs row by
// row: a 2 x 3 grid is written from indices 0, 2, 4, 1, 3, 5.
std::vector<uint8_t> WriteBlockFile(int width, int height, const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> out;
    out.reserve(4 + 2 * size_t(width) * size_t(height));
    Put16(out, uint16_t(width));
    Put16(out, uint16_t(height));
    for (int m = 0; m < width; ++m)
        for (int n = 0; n < height; ++n) Put16(out, cells[size_t(m) + size_t(n) * size_t(width)] & 7);
    return out;
}

std::vector<uint8_t> WriteSpotFile(const SpotFile& file) {
    std::vector<uint8_t> out;
    if (file.versioned) {
        out.insert(out.end(), {'V', 'e', 'r', 's'});
        // Zeros pad the tag to 32 bytes; the five floats then fill 32 to 51, and the graph starts
        // at 52, where MapSpotPath::Parse expects it.
        out.resize(32, 0);
        for (float f : file.header) PutFloat(out, f);
    }
    Put32(out, uint32_t(file.spots.size()));
    Put32(out, uint32_t(file.links.size()));
    // These two floats complete the 16-byte graph header; the parser steps over them.
    PutFloat(out, 0);
    PutFloat(out, 0);
    for (const SpotRecord& s : file.spots) {
        Put32(out, uint32_t(s.id));
        PutFloat(out, s.x);
        PutFloat(out, s.y);
        if (file.versioned)
            Put32(out, uint32_t(s.important));
        else
            out.push_back(uint8_t(s.important));
    }
    for (auto [a, b] : file.links) {
        Put32(out, uint32_t(a));
        Put32(out, uint32_t(b));
    }
    return out;
}

std::vector<uint8_t> WriteAlphaFile(const std::vector<AlphaRecord>& records) {
    std::vector<uint8_t> out;
    Put32(out, uint32_t(records.size()));
    for (const AlphaRecord& r : records) {
        // The cast keeps the bits of a negative coordinate: -1 is stored as FF FF.
        Put16(out, uint16_t(r.m));
        Put16(out, uint16_t(r.n));
        out.push_back(r.value);
    }
    return out;
}

}  // namespace MRV::files
