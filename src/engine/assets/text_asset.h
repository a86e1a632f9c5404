#pragma once
// A text asset: bytes as stored (scripts, maps, tables), readable as text.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class TextAsset : public Object {
public:
    explicit TextAsset(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // UTF-8 text without a leading byte-order mark.
    std::string text() const;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
