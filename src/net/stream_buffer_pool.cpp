/*
 * Keeps used streams and byte arrays for reuse, sorted by exact length. Streams go straight to a
 * shared, locked map. Arrays pass through a cache of the calling thread first: GetBuffer refills
 * an empty list with TakeBatch, and RecycleBuffer sends surplus back with GiveBatch. The cache's
 * `held` must equal the number of arrays in its lists; TakeBatch raises it itself, but GiveBatch
 * leaves it to the caller.
 */
#include "net/stream_buffer_pool.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace CustomDataStruct {

namespace {

// Arrays move between a thread's own cache and the shared pool in batches, so steady traffic (the receive
// thread taking, the main thread returning) takes the shared lock once per batch, not twice per message.
constexpr size_t kBatch = 64;
constexpr size_t kLocalMax = 2 * kBatch;  // per length
constexpr size_t kLocalTotal = 1024;      // all lengths of one thread

struct LocalCache {
    std::unordered_map<size_t, std::vector<std::vector<uint8_t>>> lists;
    size_t held = 0;
    size_t lastLength = 0;
    std::vector<std::vector<uint8_t>>* last = nullptr;

    // Remembers the last list, so a run of equal lengths costs no hash lookup. The pointer stays
    // valid when the map grows, because unordered_map does not move its elements on a rehash, and
    // entries are not erased.
    std::vector<std::vector<uint8_t>>& For(size_t length) {
        if (last && lastLength == length) return *last;
        last = &lists[length];
        lastLength = length;
        return *last;
    }
    ~LocalCache();
};

thread_local LocalCache t_cache;
// Set once the thread's cache is gone (at thread exit): later calls of that thread use the shared pool.
thread_local bool t_cacheGone = false;

}  // namespace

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
            // A pooled stream still has its previous user's flags. Its bytes and position were
            // already reset by RecycleStream.
            s->SetOperate(canWrite, canRead);
            return s;
        }
    }
    return std::make_unique<StreamBuffer>(expectedSize, canWrite, canRead);
}

// A disposed stream has size 0 and is simply freed here.
void StreamBufferPool::RecycleStream(std::unique_ptr<StreamBuffer> stream) {
    if (!stream || stream->size() == 0) return;
    std::lock_guard lock(streamPoolLock);
    stream->ClearBuffer();
    stream->ResetStream();
    ++streamCount;
    int32_t size = stream->size();
    streamPool[size].push_back(std::move(stream));
}

// The result has exactly `expectedSize` bytes, but their content is not defined for the caller: a
// reused array keeps its old bytes, while a new one is zeroed. Lengths above BUFFER_IGNORE_SIZE
// bypass the pool.
std::vector<uint8_t> StreamBufferPool::GetBuffer(int32_t expectedSize) {
    if (expectedSize <= 0) throw std::invalid_argument("expectedSize must > 0!");
    // After the thread's cache is destroyed, t_cache must not be touched, so this branch goes to
    // the shared pool directly.
    if (expectedSize <= BUFFER_IGNORE_SIZE && t_cacheGone) {
        std::lock_guard lock(bufferPoolLock);
        auto it = bufferPool.find(static_cast<size_t>(expectedSize));
        if (it != bufferPool.end() && !it->second.empty()) {
            auto b = std::move(it->second.front());
            it->second.pop_front();
            return b;
        }
    } else if (expectedSize <= BUFFER_IGNORE_SIZE) {
        const size_t length = static_cast<size_t>(expectedSize);
        auto& mine = t_cache.For(length);
        if (mine.empty()) TakeBatch(length, mine);
        if (!mine.empty()) {
            auto b = std::move(mine.back());
            mine.pop_back();
            --t_cache.held;
            return b;
        }
    }
    return std::vector<uint8_t>(static_cast<size_t>(expectedSize));
}

// `into` must be one of this thread's cache lists, as `held` is raised for it. With 100 arrays in
// the shared pool, 64 move over and 36 stay; GetBuffer then hands out one and keeps 63.
void StreamBufferPool::TakeBatch(size_t length, std::vector<std::vector<uint8_t>>& into) {
    std::lock_guard lock(bufferPoolLock);
    auto it = bufferPool.find(length);
    if (it == bufferPool.end()) return;
    auto& q = it->second;
    size_t n = std::min(kBatch, q.size());
    for (size_t i = 0; i < n; ++i) {
        into.push_back(std::move(q.front()));
        q.pop_front();
    }
    t_cache.held += n;
}

void StreamBufferPool::GiveBatch(size_t length, std::vector<std::vector<uint8_t>>& from, size_t n) {
    n = std::min(n, from.size());
    std::lock_guard lock(bufferPoolLock);
    auto it = bufferPool.find(length);
    if (it == bufferPool.end()) {
        // A new length only while the pool holds at most BUFFER_POOL_SIZE lengths; otherwise they are
        // dropped.
        if (bufferPool.size() <= static_cast<size_t>(BUFFER_POOL_SIZE))
            it = bufferPool.emplace(length, std::deque<std::vector<uint8_t>>()).first;
    }
    for (size_t i = 0; i < n; ++i) {
        if (it != bufferPool.end()) it->second.push_back(std::move(from.back()));
        // Runs in both cases: it removes the moved-out shell, or frees the array when the pool
        // takes no further lengths.
        from.pop_back();
    }
}

// `length` must be above 0, since GetBuffer throws otherwise.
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

// Keeps null and empty apart. The empty case returns early because CopyOf would throw on length 0.
std::optional<std::vector<uint8_t>> StreamBufferPool::DeepCopy(
    const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    if (bytes->empty()) return std::vector<uint8_t>();
    return CopyOf(bytes->data(), static_cast<int32_t>(bytes->size()));
}

// The array is filed under its present size, so a moved-out one, with size 0, is ignored and one
// that is too long is freed by its owner.
void StreamBufferPool::RecycleBuffer(std::vector<uint8_t>&& buffer) {
    size_t len = buffer.size();
    if (len == 0 || len > static_cast<size_t>(BUFFER_IGNORE_SIZE)) return;
    if (t_cacheGone) {
        std::vector<std::vector<uint8_t>> one;
        one.push_back(std::move(buffer));
        GiveBatch(len, one, 1);
        return;
    }
    auto& mine = t_cache.For(len);
    mine.push_back(std::move(buffer));
    ++t_cache.held;
    // The 129th array of one length sends 64 back and leaves 65, so neither the next take nor the
    // next return needs the shared lock.
    if (mine.size() > kLocalMax) {
        t_cache.held -= std::min(kBatch, mine.size());
        GiveBatch(len, mine, kBatch);
    } else if (t_cache.held > kLocalTotal) {
        // Many lengths in small numbers: the whole cache goes back.
        for (auto& [l, list] : t_cache.lists) GiveBatch(l, list, list.size());
        t_cache.held = 0;
    }
}

void StreamBufferPool::FlushThreadCache() {
    if (t_cacheGone) return;
    for (auto& [l, list] : t_cache.lists) GiveBatch(l, list, list.size());
    t_cache.held = 0;
}

// Caches of other threads are not counted. A length whose arrays are all taken still counts,
// because its map entry stays.
size_t StreamBufferPool::PooledLengths() {
    FlushThreadCache();
    std::lock_guard lock(bufferPoolLock);
    return bufferPool.size();
}

size_t StreamBufferPool::PooledBuffers(size_t length) {
    // Has to come before the lock below: GiveBatch takes the same mutex, which is not recursive.
    FlushThreadCache();
    std::lock_guard lock(bufferPoolLock);
    auto it = bufferPool.find(length);
    return it == bufferPool.end() ? 0 : it->second.size();
}

namespace {

LocalCache::~LocalCache() {
    // A thread that ends hands its arrays back.
    StreamBufferPool::FlushThreadCache();
    // Set after the flush, because FlushThreadCache returns at once when the flag is true and the
    // arrays would not reach the shared pool.
    t_cacheGone = true;
}

}  // namespace

}  // namespace CustomDataStruct
