/*
 * Holds the reads whose length comes from the data: each length or count is tested against its
 * limit and the bytes left before it is used.
 */
#include "engine/bundle/byte_io.h"

namespace engine {

std::string ByteReader::Str(size_t maxLen) {
    uint32_t n = U32();
    if (!ok()) return {};
    if (n > maxLen) {
        Fail("string too long (" + std::to_string(n) + " bytes)");
        return {};
    }
    auto b = Bytes(n);
    return std::string(b.begin(), b.end());
}

std::span<const uint8_t> ByteReader::Bytes(size_t n) {
    if (!ok()) return {};
    // Comparing with what is left, not adding to the position, cannot overflow.
    if (remaining() < n) {
        Fail("unexpected end of data");
        return {};
    }
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

uint32_t ByteReader::Count(size_t minItemSize, uint32_t maxCount) {
    uint32_t n = U32();
    if (!ok()) return 0;
    if (n > maxCount) {
        Fail("count too large (" + std::to_string(n) + ")");
        return 0;
    }
    // Dividing avoids an overflowing product: 100 bytes left and 24-byte items allow 4.
    if (minItemSize > 0 && n > remaining() / minItemSize) {
        Fail("count " + std::to_string(n) + " exceeds the data");
        return 0;
    }
    return n;
}

}  // namespace engine
