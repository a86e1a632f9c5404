#pragma once
// The random source of the motion components (monster pauses and directions): seedable, and able to
// replay queued values so that a test knows every draw.
#include <cstdint>
#include <deque>

namespace characters {

class MotionRandom {
  public:
    // Restarts the sequence from a seed and forgets queued values.
    static void InitState(uint32_t seed);
    // Values returned by the next draws before the seeded sequence (each clamped into the asked range).
    static void Queue(int value);
    static int queuedCount();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
};

}  // namespace characters
