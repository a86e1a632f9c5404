#pragma once
// Where a profiler hears of the host's phases. A world has no tracer unless one is set; then each span
// costs a call, and without one a branch.
#include <cstdint>
#include <string_view>

namespace engine {

class FrameTracer {
  public:
    virtual ~FrameTracer() = default;
    // A span on the main thread; spans nest.
    virtual void Begin(std::string_view name, const char* category) = 0;
    virtual void End() = 0;
    // A span across frames (a boot step, a bundle load); the name given at the end is the one shown.
    virtual uint64_t AsyncBegin(std::string_view name, const char* category) = 0;
    virtual void AsyncEnd(uint64_t id, std::string_view name = {}) = 0;
    // A value over time (heap size, frame time).
    virtual void Counter(std::string_view name, double value) = 0;
};

// Begin in the constructor, End in the destructor; nothing without a tracer.
class TraceSpan {
  public:
    TraceSpan(FrameTracer* tracer, std::string_view name, const char* category) : tracer_(tracer) {
        if (tracer_) tracer_->Begin(name, category);
    }
    ~TraceSpan() {
        if (tracer_) tracer_->End();
    }
    TraceSpan(const TraceSpan&) = delete;
    TraceSpan& operator=(const TraceSpan&) = delete;

  private:
    FrameTracer* tracer_;
};

}  // namespace engine
