#pragma once
// Helpers shared by the world's source files.
#include <chrono>
#include <exception>
#include <string>

#include "engine/base/debug.h"
#include "engine/frame/frame_trace.h"
#include "engine/scene/behaviour.h"

namespace engine::internal {

inline double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs one engine hook; an exception from it is logged, never passed on into the frame loop.
template <class F>
void CallHook(Behaviour* b, const char* hook, F&& f, FrameTracer* tracer = nullptr) {
    try {
        if (tracer && !b->traceName().empty()) {
            TraceSpan span(tracer, b->traceName(), hook);  // "Game/Hero.lua", "Update"
            f();
        } else {
            f();
        }
    } catch (const std::exception& e) {
        Debug::LogException(std::string(hook) + " of '" + b->objectName() + "' threw: " + e.what());
    } catch (...) {
        Debug::LogException(std::string(hook) + " of '" + b->objectName() + "' threw");
    }
}

}  // namespace engine::internal
