#pragma once
// Process-wide pools of stream buffers and byte arrays, keyed by exact size. Thread-safe. Arrays pass
// through a small cache of each thread, in batches, so the shared lock is rare in steady traffic.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "net/stream_buffer.h"

namespace CustomDataStruct {

class StreamBufferPool {
  public:
    static constexpr int BUFFER_POOL_SIZE = 1500;
    static constexpr int BUFFER_IGNORE_SIZE = 10240;

    static std::unique_ptr<StreamBuffer> GetStream(int32_t expectedSize, bool canWrite, bool canRead);
    static void RecycleStream(std::unique_ptr<StreamBuffer> stream);

    static std::vector<uint8_t> GetBuffer(int32_t expectedSize);
    static std::vector<uint8_t> GetBuffer(StreamBuffer& streamBuffer);
    static std::vector<uint8_t> GetBuffer(StreamBuffer& streamBuffer, int32_t start, int32_t length);
    // A pooled copy of `length` bytes at `src` (length > 0).
    static std::vector<uint8_t> CopyOf(const uint8_t* src, int32_t length);
    static std::optional<std::vector<uint8_t>> DeepCopy(const std::optional<std::vector<uint8_t>>& bytes);
    static void RecycleBuffer(std::vector<uint8_t>&& buffer);

    static int StreamCount() { return streamCount.load(); }
    static int BufferCount() { return bufferCount.load(); }
    // Distinct array lengths currently pooled, and arrays pooled under one length (tests, benchmarks).
    static size_t PooledLengths();
    static size_t PooledBuffers(size_t length);
    // Hands the calling thread's cached arrays back to the shared pool.
    static void FlushThreadCache();

  private:
    static void TakeBatch(size_t length, std::vector<std::vector<uint8_t>>& into);
    static void GiveBatch(size_t length, std::vector<std::vector<uint8_t>>& from, size_t n);

    static std::mutex streamPoolLock;
    static std::unordered_map<int32_t, std::deque<std::unique_ptr<StreamBuffer>>> streamPool;
    static std::mutex bufferPoolLock;
    static std::unordered_map<size_t, std::deque<std::vector<uint8_t>>> bufferPool;
    static std::atomic<int> streamCount;
    static std::atomic<int> bufferCount;
};

}  // namespace CustomDataStruct
