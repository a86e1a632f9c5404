/*
 * Records timed spans, counters and Lua samples in memory and writes them out as one trace-event
 * JSON file at the end. Names and categories are interned, so a Record carries indices into
 * names_. Nested spans wait on stack_ and spans across frames in async_ until their end makes one
 * Record, which goes through Push like the others. Finish ends the recording, writes the text and
 * closes the file; Push ignores what comes later.
 */
#include "devtools/profiler.h"

#include <lua.hpp>

#include "devtools/lua_hooks.h"

namespace devtools {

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

// A failed open is not reported here; Finish returns false for it.
Profiler::Profiler(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    events_.reserve(1 << 16);
    luaCategory_ = Intern("lua");
}

Profiler::~Profiler() {
    Finish();
}

uint32_t Profiler::Intern(std::string_view s) {
    auto it = ids_.find(s);
    if (it != ids_.end()) return it->second;
    auto id = static_cast<uint32_t>(names_.size());
    names_.emplace_back(s);
    ids_.emplace(names_.back(), id);
    return id;
}

// Once full, the earliest records are kept; the number turned away is written to the file as
// droppedEvents.
void Profiler::Push(const Record& r) {
    if (finished_) return;
    if (events_.size() >= kMaxEvents) {
        ++dropped_;
        return;
    }
    events_.push_back(r);
}

void Profiler::Begin(std::string_view name, const char* category) {
    // Braces evaluate in order, so the clock is read after interning and that cost stays outside
    // the span.
    stack_.push_back({Intern(name), Intern(category), Now()});
}

// Closes the innermost open span, so Begin and End must nest; an End with none open does nothing.
void Profiler::End() {
    if (stack_.empty()) return;
    Open o = stack_.back();
    stack_.pop_back();
    Record r;
    r.ts = o.start;
    r.dur = Now() - o.start;
    r.name = o.name;
    r.category = o.category;
    Push(r);
}

uint64_t Profiler::AsyncBegin(std::string_view name, const char* category) {
    uint64_t id = nextAsync_++;
    async_[id] = {Intern(name), Intern(category), Now()};
    return id;
}

// An unknown or already ended id does nothing; an empty name keeps the one from AsyncBegin.
void Profiler::AsyncEnd(uint64_t id, std::string_view name) {
    auto it = async_.find(id);
    if (it == async_.end()) return;
    Open o = it->second;
    async_.erase(it);
    Record r;
    r.phase = 'b';
    r.ts = o.start;
    r.dur = Now() - o.start;
    r.name = name.empty() ? o.name : Intern(name);
    r.category = o.category;
    r.value = static_cast<double>(id);
    Push(r);
}

void Profiler::Counter(std::string_view name, double value) {
    Record r;
    r.phase = 'C';
    r.ts = Now();
    r.name = Intern(name);
    r.value = value;
    Push(r);
}

void Profiler::SampleLua(lua_State* L) {
    // Repeated calls for a state that still has the hook add no second client.
    if (!L || (L == lua_ && HasHook(L, hook_))) return;
    lua_ = L;
    // The callback captures this, so the profiler has to outlive the hook. Finish clears lua_ but
    // leaves the hook in place, so StopSampling must come before Finish to remove it.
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
// one function add up), with the line that ran kept beside it.
void Profiler::OnSample(lua_State* L, lua_Debug* ar) {
    if (!lua_getinfo(L, "Sln", ar)) return;
    char key[256];
    const char* fn = ar->name ? ar->name : ar->what && ar->what[0] == 'm' ? "main chunk" : "?";
    // For example "game.lua:12:update". A function without a known name shows as "main chunk" or
    // "?".
    int n = std::snprintf(key, sizeof key, "%s:%d:%s", ar->short_src, ar->linedefined, fn);
    Record r;
    r.phase = 'i';
    r.ts = Now();
    // snprintf returns the length it wanted, so 300 is cut to the 255 bytes key can hold; a
    // failure gives an empty name.
    r.name =
        Intern(std::string_view(key, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof key - 1)));
    r.category = luaCategory_;
    r.value = ar->currentline;
    Push(r);
}

// The first call does the work; later ones, such as the destructor's, get its stored result.
bool Profiler::Finish() {
    if (finished_) return finishedOk_;
    finished_ = true;
    lua_ = nullptr;
    // Spans still open end here; one across frames that never ended (a step after the last timed one)
    // has no end to show and is left out.
    while (!stack_.empty()) {
        // End goes through Push, which refuses records while finished_ is set, so the flag is
        // lowered for this one call.
        finished_ = false;
        End();
        finished_ = true;
    }
    if (!file_) return finishedOk_ = false;
    std::vector<std::string> escaped;
    escaped.reserve(names_.size());
    for (const std::string& s : names_) escaped.push_back(JsonEscaped(s));
    // The fixed metadata events come first, so each recorded event can start with a comma.
    std::string out =
        "{\"displayTimeUnit\":\"ms\",\"otherData\":{\"droppedEvents\":" + std::to_string(dropped_) +
        "},\"traceEvents\":[\n"
        R"({"name":"process_name","ph":"M","pid":1,"args":{"name":"mrv"}},)"
        "\n"
        R"({"name":"thread_name","ph":"M","pid":1,"tid":1,"args":{"name":"main thread"}},)"
        "\n"
        R"({"name":"thread_name","ph":"M","pid":1,"tid":2,"args":{"name":"Lua samples"}})";
    bool ok = true;
    char line[512];
    for (const Record& r : events_) {
        const std::string& name = escaped[r.name];
        const std::string& cat = escaped[r.category];
        // Records hold nanoseconds, the file microseconds: 1500000 becomes 1500.000.
        double ts = static_cast<double>(r.ts) / 1000.0;
        out += ",\n";
        switch (r.phase) {
            case 'X':
                std::snprintf(line, sizeof line,
                              R"("cat":"%s","ph":"X","ts":%.3f,"dur":%.3f,"pid":1,"tid":1})", cat.c_str(), ts,
                              static_cast<double>(r.dur) / 1000.0);
                // The name is appended outside line, as it may be longer than that buffer.
                out += "{\"name\":\"" + name + "\"," + line;
                break;
            case 'b': {
                // Written as its begin and end, with the name it had at the end.
                std::snprintf(line, sizeof line,
                              R"("cat":"%s","id":%.0f,"pid":1,"tid":1,"ph":"b","ts":%.3f})", cat.c_str(),
                              r.value, ts);
                out += "{\"name\":\"" + name + "\"," + line + ",\n";
                std::snprintf(line, sizeof line,
                              R"("cat":"%s","id":%.0f,"pid":1,"tid":1,"ph":"e","ts":%.3f})", cat.c_str(),
                              r.value, static_cast<double>(r.ts + r.dur) / 1000.0);
                out += "{\"name\":\"" + name + "\"," + line;
                break;
            }
            case 'C':
                std::snprintf(line, sizeof line, R"("ph":"C","ts":%.3f,"pid":1,"args":{"value":%.3f}})", ts,
                              r.value);
                out += "{\"name\":\"" + name + "\"," + line;
                break;
            default:
                std::snprintf(
                    line, sizeof line,
                    R"("cat":"lua","ph":"i","s":"t","ts":%.3f,"pid":1,"tid":2,"args":{"line":%.0f}})", ts,
                    r.value);
                out += "{\"name\":\"" + name + "\"," + line;
        }
        // Flushing past 1 MiB avoids holding the whole text of a long recording. The write stands
        // before && ok, so it still runs after an earlier failure, and the result stays false.
        if (out.size() > (1 << 20)) {
            ok = std::fwrite(out.data(), 1, out.size(), file_) == out.size() && ok;
            out.clear();
        }
    }
    out += "\n]}\n";
    ok = std::fwrite(out.data(), 1, out.size(), file_) == out.size() && ok;
    // The file is closed even after a failed write. A failed close counts too, as buffered bytes
    // may reach the disk only here.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    events_ = {};
    finishedOk_ = ok;
    return ok;
}

}  // namespace devtools
