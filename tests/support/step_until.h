#pragma once
// Stepping a world until a condition holds, for tests that wait on the file worker or the network.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/scene/world.h"
#include "engine/web/web_poll.h"

namespace mrv::test {

// While background work is pending the loop waits a little instead of counting a frame (20000 waits of
// half a millisecond at most), so the frame count of a read does not depend on the machine.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0, waits = 0; frame < maxFrames;) {
        if (done()) return true;
        if (engine::BackgroundPoll::PendingCount() > 0 && waits < 20000) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            ++waits;
        } else {
            ++frame;
        }
        world.Step();
    }
    return done();
}

}  // namespace mrv::test
