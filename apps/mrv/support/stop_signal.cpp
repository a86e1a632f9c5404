/*
 * Blocks the caller until SIGINT or SIGTERM sets a flag, which a sleeping loop checks every 100
 * ms.
 */
#include "apps/mrv/support/stop_signal.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace mrv::app {

namespace {
volatile std::sig_atomic_t g_stop = 0;
}

void WaitForStopSignal() {
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace mrv::app
