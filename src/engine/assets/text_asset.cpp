/*
 * Holds a window of bytes inside a shared buffer and reads it as text.
 */
#include "engine/assets/text_asset.h"

#include <algorithm>

namespace engine {

// The size is set afterwards from the buffer, because bytes is moved away in the delegating call.
TextAsset::TextAsset(std::vector<uint8_t> bytes)
    : TextAsset(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), 0, 0) {
    size_ = buffer_->size();
}

TextAsset::TextAsset(std::shared_ptr<const std::vector<uint8_t>> buffer, size_t offset, size_t size)
    : buffer_(std::move(buffer)) {
    if (!buffer_) return;
    offset = std::min(offset, buffer_->size());
    data_ = buffer_->data() + offset;
    // In a 10-byte buffer, offset 8 with size 5 gives 2 bytes.
    size_ = std::min(size, buffer_->size() - offset);
}

std::string TextAsset::text() const {
    size_t skip = size_ >= 3 && data_[0] == 0xEF && data_[1] == 0xBB && data_[2] == 0xBF ? 3 : 0;
    return std::string(reinterpret_cast<const char*>(data_) + skip, size_ - skip);
}

}  // namespace engine
