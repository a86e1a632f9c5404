#include "characters/motion_random.h"

#include <algorithm>

namespace characters {
namespace {

// xorshift32: the same sequence from a seed on every platform.
struct Source {
    uint32_t state = 0x9E3779B9u;
    std::deque<int> queued;
    uint32_t Next() {
        uint32_t x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return state = x;
    }
};

// One source for the process, like the engine's own random generator (main thread only).
Source& S() {
    static Source s;
    return s;
}

}  // namespace

void MotionRandom::InitState(uint32_t seed) {
    S().state = seed ? seed : 0x9E3779B9u;
    S().queued.clear();
}

void MotionRandom::Queue(int value) {
    S().queued.push_back(value);
}
int MotionRandom::queuedCount() {
    return static_cast<int>(S().queued.size());
}

int MotionRandom::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    if (!S().queued.empty()) {
        int v = S().queued.front();
        S().queued.pop_front();
        return std::clamp(v, lo, hi - 1);
    }
    auto span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(S().Next() % span));
}

}  // namespace characters
