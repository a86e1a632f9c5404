#pragma once
// A text asset: bytes as stored (scripts, maps, tables), readable as text. The bytes may be a part of a
// larger buffer shared with others (the bundle file they came from), so loading copies nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class TextAsset : public Object {
  public:
    explicit TextAsset(std::vector<uint8_t> bytes);
    // `size` bytes at `offset` of `buffer`, which the asset keeps alive.
    TextAsset(std::shared_ptr<const std::vector<uint8_t>> buffer, size_t offset, size_t size);
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    // UTF-8 text without a leading byte-order mark.
    std::string text() const;

  private:
    std::shared_ptr<const std::vector<uint8_t>> buffer_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace engine
