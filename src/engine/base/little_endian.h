#pragma once
// Fixed-size values as little-endian bytes, whatever the byte order of the machine: the one codec under
// the bundle container's byte IO and the memory streams of the host.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine::le {

// The value stored in the sizeof(T) bytes at `b`.
template <class T>
T Load(const uint8_t* b) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, b, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        auto* p = reinterpret_cast<uint8_t*>(&v);
        std::reverse(p, p + sizeof(T));
    }
    return v;
}

// Stores `v` into the sizeof(T) bytes at `b`.
template <class T>
void Store(T v, uint8_t* b) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(b, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
}

}  // namespace engine::le
