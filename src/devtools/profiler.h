#pragma once
// The frame profiler of --profile FILE.json: spans of frames and host phases, Lua samples taken by a
// count hook, garbage-collection steps and counters, written as Chrome trace-event JSON (Perfetto and
// chrome://tracing open it). While the game runs an event is a few words in memory (names interned), so
// a span costs little more than reading the clock twice; the JSON is written when the profile finishes.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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
    // Events kept at most (about 200 MB); later ones are counted as dropped.
    static constexpr size_t kMaxEvents = 6'000'000;

    // Opens path for writing; ok() tells whether it could.
    explicit Profiler(const std::string& path);
    ~Profiler() override;
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    bool ok() const { return finished_ ? finishedOk_ : file_ != nullptr; }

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

    // Writes the JSON and closes the file; false when writing failed. Sampling stops with it: call it
    // once every sampled state is closed, or after StopSampling.
    bool Finish();

  private:
    struct Record {
        int64_t ts = 0, dur = 0;  // nanoseconds since the start
        double value = 0;         // a counter's value, a sample's line, an async span's id
        uint32_t name = 0, category = 0;
        char phase = 'X';
    };
    struct Open {
        uint32_t name, category;
        int64_t start;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    uint32_t Intern(std::string_view s);
    void Push(const Record& r);
    void OnSample(lua_State* L, lua_Debug* ar);

    std::FILE* file_ = nullptr;
    bool finished_ = false, finishedOk_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<Record> events_;
    size_t dropped_ = 0;
    std::vector<std::string> names_;
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids_;
    std::vector<Open> stack_;
    std::unordered_map<uint64_t, Open> async_;
    uint64_t nextAsync_ = 1;
    lua_State* lua_ = nullptr;
    int hook_ = 0;
    uint32_t luaCategory_ = 0;
};

// JSON string contents of text (quotes, backslashes and control characters escaped).
std::string JsonEscaped(std::string_view text);

}  // namespace devtools
