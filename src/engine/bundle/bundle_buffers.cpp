#include "engine/bundle/bundle_buffers.h"

#include <map>
#include <mutex>

namespace engine::BundleBuffers {
namespace {

// A kept array serves a request of up to a quarter (plus a little) less than its capacity.
constexpr size_t kSlack = size_t{64} * 1024;

struct Kept {
    std::mutex mutex;
    std::multimap<size_t, std::vector<uint8_t>> byCapacity;
    size_t bytes = 0;
    size_t limit = size_t(128) << 20;

    void TrimLocked() {
        while (bytes > limit && !byCapacity.empty()) {
            auto last = std::prev(byCapacity.end());
            bytes -= last->first;
            byCapacity.erase(last);
        }
    }
};

Kept& State() {
    static Kept* k = new Kept;  // outlives every bundle, whatever the order of exit
    return *k;
}

}  // namespace

std::vector<uint8_t> Take(size_t size) {
    if (size == 0) return {};
    {
        Kept& k = State();
        std::lock_guard lock(k.mutex);
        auto it = k.byCapacity.lower_bound(size);
        if (it != k.byCapacity.end() && it->first <= size + size / 4 + kSlack) {
            std::vector<uint8_t> v = std::move(it->second);
            k.bytes -= it->first;
            k.byCapacity.erase(it);
            v.resize(size);  // within its capacity: only bytes past its old size are written
            return v;
        }
    }
    return std::vector<uint8_t>(size);
}

void Give(std::vector<uint8_t>&& bytes) {
    const size_t cap = bytes.capacity();
    if (cap == 0) return;
    Kept& k = State();
    std::vector<uint8_t> dropped;  // freed after the lock
    std::lock_guard lock(k.mutex);
    if (cap > k.limit) {
        dropped = std::move(bytes);
        return;
    }
    k.byCapacity.emplace(cap, std::move(bytes));
    k.bytes += cap;
    k.TrimLocked();
}

std::shared_ptr<const std::vector<uint8_t>> Share(std::vector<uint8_t>&& bytes) {
    auto* owned = new std::vector<uint8_t>(std::move(bytes));
    return std::shared_ptr<const std::vector<uint8_t>>(owned, [](const std::vector<uint8_t>* v) {
        Give(std::move(*const_cast<std::vector<uint8_t>*>(v)));
        delete v;
    });
}

void SetKeptLimit(size_t bytes) {
    Kept& k = State();
    std::lock_guard lock(k.mutex);
    k.limit = bytes;
    k.TrimLocked();
}

size_t KeptBytes() {
    Kept& k = State();
    std::lock_guard lock(k.mutex);
    return k.bytes;
}

}  // namespace engine::BundleBuffers
