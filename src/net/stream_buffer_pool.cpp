#include "net/stream_buffer_pool.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace CustomDataStruct {

std::mutex StreamBufferPool::streamPoolLock;
std::unordered_map<int32_t, std::deque<std::unique_ptr<StreamBuffer>>> StreamBufferPool::streamPool;
std::mutex StreamBufferPool::bufferPoolLock;
std::unordered_map<size_t, std::deque<std::vector<uint8_t>>> StreamBufferPool::bufferPool;
std::atomic<int> StreamBufferPool::streamCount{0};
std::atomic<int> StreamBufferPool::bufferCount{0};

std::unique_ptr<StreamBuffer> StreamBufferPool::GetStream(int32_t expectedSize, bool canWrite, bool canRead) {
    if (expectedSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
    {
        std::lock_guard lock(streamPoolLock);
        auto& q = streamPool[expectedSize];
        if (!q.empty()) {
            auto s = std::move(q.front());
            q.pop_front();
            --streamCount;
            s->SetOperate(canWrite, canRead);
            return s;
        }
    }
    return std::make_unique<StreamBuffer>(expectedSize, canWrite, canRead);
}

void StreamBufferPool::RecycleStream(std::unique_ptr<StreamBuffer> stream) {
    if (!stream || stream->size() == 0) return;
    std::lock_guard lock(streamPoolLock);
    stream->ClearBuffer();
    stream->ResetStream();
    ++streamCount;
    int32_t size = stream->size();
    streamPool[size].push_back(std::move(stream));
}

std::vector<uint8_t> StreamBufferPool::GetBuffer(int32_t expectedSize) {
    if (expectedSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
    if (expectedSize <= BUFFER_IGNORE_SIZE) {
        std::lock_guard lock(bufferPoolLock);
        auto it = bufferPool.find(static_cast<size_t>(expectedSize));
        if (it != bufferPool.end() && !it->second.empty()) {
            auto b = std::move(it->second.front());
            it->second.pop_front();
            return b;
        }
    }
    return std::vector<uint8_t>(static_cast<size_t>(expectedSize));
}

std::vector<uint8_t> StreamBufferPool::CopyOf(const uint8_t* src, int32_t length) {
    auto b = GetBuffer(length);
    std::memcpy(b.data(), src, static_cast<size_t>(length));
    return b;
}

std::vector<uint8_t> StreamBufferPool::GetBuffer(StreamBuffer& streamBuffer) {
    return GetBuffer(streamBuffer, 0, streamBuffer.size());
}

std::vector<uint8_t> StreamBufferPool::GetBuffer(StreamBuffer& streamBuffer, int32_t start, int32_t length) {
    auto& src = streamBuffer.GetBuffer();
    if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > src.size())
        throw std::out_of_range("start and length exceed the stream buffer");
    auto b = GetBuffer(length);
    std::memcpy(b.data(), src.data() + start, static_cast<size_t>(length));
    return b;
}

std::optional<std::vector<uint8_t>> StreamBufferPool::DeepCopy(const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    if (bytes->empty()) return std::vector<uint8_t>();
    return CopyOf(bytes->data(), static_cast<int32_t>(bytes->size()));
}

void StreamBufferPool::RecycleBuffer(std::vector<uint8_t>&& buffer) {
    size_t len = buffer.size();
    if (len == 0 || len > static_cast<size_t>(BUFFER_IGNORE_SIZE)) return;
    std::lock_guard lock(bufferPoolLock);
    if (bufferPool.size() > static_cast<size_t>(BUFFER_POOL_SIZE)) return;
    bufferPool[len].push_back(std::move(buffer));
}

size_t StreamBufferPool::PooledLengths() {
    std::lock_guard lock(bufferPoolLock);
    return bufferPool.size();
}

size_t StreamBufferPool::PooledBuffers(size_t length) {
    std::lock_guard lock(bufferPoolLock);
    auto it = bufferPool.find(length);
    return it == bufferPool.end() ? 0 : it->second.size();
}

}  // namespace CustomDataStruct
