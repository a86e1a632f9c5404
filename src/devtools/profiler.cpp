#include "devtools/profiler.h"

#include <cstdio>
#include <lua.hpp>

#include "devtools/lua_hooks.h"

namespace devtools {

namespace {

// The Lua samples have a row of their own in the trace, beside the main thread's spans (thread 1).
constexpr int kLuaThread = 2;

std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

}  // namespace

std::string JsonEscaped(std::string_view text) {
    std::string o;
    o.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') {
            o += '\\';
            o += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            o += b;
        } else {
            o += c;
        }
    }
    return o;
}

Profiler::Profiler(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {
    out_ << "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n";
    Event(R"({"name":"process_name","ph":"M","pid":1,"args":{"name":"mrv"}})");
    Event(R"({"name":"thread_name","ph":"M","pid":1,"tid":1,"args":{"name":"main thread"}})");
    Event(R"({"name":"thread_name","ph":"M","pid":1,"tid":2,"args":{"name":"Lua samples"}})");
}

Profiler::~Profiler() {
    Finish();
}

double Profiler::NowUs() const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
}

void Profiler::Event(const std::string& body) {
    if (finished_) return;
    out_ << (first_ ? "" : ",\n") << body;
    first_ = false;
}

void Profiler::Begin(std::string_view name, const char* category) {
    stack_.push_back({std::string(name), category, NowUs()});
}

void Profiler::End() {
    if (stack_.empty()) return;
    Open o = std::move(stack_.back());
    stack_.pop_back();
    double now = NowUs();
    Event("{\"name\":\"" + JsonEscaped(o.name) + "\",\"cat\":\"" + o.category + "\",\"ph\":\"X\",\"ts\":" +
          Number(o.start) + ",\"dur\":" + Number(now - o.start) + ",\"pid\":1,\"tid\":1}");
}

uint64_t Profiler::AsyncBegin(std::string_view name, const char* category) {
    uint64_t id = nextAsync_++;
    async_[id] = {std::string(name), category, NowUs()};
    return id;
}

void Profiler::AsyncEnd(uint64_t id, std::string_view name) {
    auto it = async_.find(id);
    if (it == async_.end()) return;
    Open o = std::move(it->second);
    async_.erase(it);
    std::string shown = JsonEscaped(name.empty() ? std::string_view(o.name) : name);
    std::string head = "{\"name\":\"" + shown + "\",\"cat\":\"" + o.category +
                       "\",\"id\":" + std::to_string(id) + ",\"pid\":1,\"tid\":1,";
    Event(head + "\"ph\":\"b\",\"ts\":" + Number(o.start) + "}");
    Event(head + "\"ph\":\"e\",\"ts\":" + Number(NowUs()) + "}");
}

void Profiler::Counter(std::string_view name, double value) {
    Event("{\"name\":\"" + JsonEscaped(name) + "\",\"ph\":\"C\",\"ts\":" + Number(NowUs()) +
          ",\"pid\":1,\"args\":{\"value\":" + Number(value) + "}}");
}

void Profiler::SampleLua(lua_State* L) {
    if (!L || (L == lua_ && HasHook(L, hook_))) return;
    lua_ = L;
    hook_ = AddHook(L, LUA_MASKCOUNT, kSampleInstructions, [this](lua_State* S, lua_Debug* ar) {
        if (!finished_) OnSample(S, ar);
    });
}

void Profiler::StopSampling(lua_State* L) {
    if (!L || L != lua_) return;
    RemoveHook(L, hook_);
    lua_ = nullptr;
}

// The running function as "file:line:function", line being where the function starts (so samples of
// one function add up), with the line that ran in args.
void Profiler::OnSample(lua_State* L, lua_Debug* ar) {
    if (!lua_getinfo(L, "Sln", ar)) return;
    std::string name = std::string(ar->short_src) + ":" + std::to_string(ar->linedefined) + ":" +
                       (ar->name                         ? ar->name
                        : ar->what && ar->what[0] == 'm' ? "main chunk"
                                                         : "?");
    Event("{\"name\":\"" + JsonEscaped(name) + "\",\"cat\":\"lua\",\"ph\":\"i\",\"s\":\"t\",\"ts\":" +
          Number(NowUs()) + ",\"pid\":1,\"tid\":" + std::to_string(kLuaThread) +
          ",\"args\":{\"line\":" + std::to_string(ar->currentline) + "}}");
}

bool Profiler::Finish() {
    if (finished_) return static_cast<bool>(out_);
    lua_ = nullptr;
    // Spans still open end here; one across frames that never ended (a step after the last timed one)
    // has no end to show and is left out.
    while (!stack_.empty()) End();
    async_.clear();
    finished_ = true;
    out_ << "\n]}\n";
    out_.close();
    return static_cast<bool>(out_);
}

}  // namespace devtools
