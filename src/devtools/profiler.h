#pragma once
// The frame profiler of --profile FILE.json: spans of frames and host phases, Lua samples taken by a
// count hook, garbage-collection steps and counters, written as Chrome trace-event JSON (Perfetto and
// chrome://tracing open it). Events stream to the file as they end, so a long run holds little.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/frame/frame_trace.h"

struct lua_State;
struct lua_Debug;

namespace devtools {

class Profiler final : public engine::FrameTracer {
  public:
    // Lua instructions between two samples.
    static constexpr int kSampleInstructions = 10000;

    // Opens path for writing; ok() tells whether it could.
    explicit Profiler(const std::string& path);
    ~Profiler() override;
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    bool ok() const { return static_cast<bool>(out_); }

    void Begin(std::string_view name, const char* category) override;
    void End() override;
    uint64_t AsyncBegin(std::string_view name, const char* category) override;
    void AsyncEnd(uint64_t id, std::string_view name = {}) override;
    void Counter(std::string_view name, double value) override;

    // Samples the Lua functions of L (and of the coroutines made from now on); nothing when L is the
    // state already sampled. A state sampled before keeps its hook until it is closed (it may be gone
    // already: a restart closes the old environment).
    void SampleLua(lua_State* L);
    // Stops sampling L, a live state; nothing when L is not the one sampled.
    void StopSampling(lua_State* L);

    // Closes the JSON; false when writing failed. Sampling stops with it: call it once every sampled
    // state is closed, or after StopSampling.
    bool Finish();

  private:
    struct Open {
        std::string name;
        const char* category;
        double start;
    };
    double NowUs() const;
    void Event(const std::string& body);
    void OnSample(lua_State* L, lua_Debug* ar);

    std::ofstream out_;
    bool first_ = true, finished_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<Open> stack_;
    std::unordered_map<uint64_t, Open> async_;
    uint64_t nextAsync_ = 1;
    lua_State* lua_ = nullptr;
    int hook_ = 0;
};

// JSON string contents of text (quotes, backslashes and control characters escaped).
std::string JsonEscaped(std::string_view text);

}  // namespace devtools
