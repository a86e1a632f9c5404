/*
 * Turns editor requests into control over a running Lua state. Messages taken from server_ go
 * through Handle to Dispatch, which records what is wanted (breakpoints, pause_, step_, resume_)
 * or reads and changes the stopped state. OnLine, the line hook, compares that record with the
 * current line and calls Stop; OnError does so for errors. Stop blocks inside the hook and serves
 * requests itself until resume_ is set, so the script's frames stay on the stack to be inspected.
 * Between stops the requests are served by Poll, called by the host and, in long scripts, by
 * OnLine.
 */
#include "devtools/debugger.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <lua.hpp>

#include "binding/inspect.h"
#include "devtools/lua_hooks.h"

namespace devtools {

namespace {

std::string Quoted(std::string_view s) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    return b.GetString();
}

// FindMember is used because operator[] asserts on a missing key. A missing key, a value of
// another type or a v that is no object gives the fallback, so requests need no checking
// beforehand.
std::string Str(const rapidjson::Value& v, const char* key, const std::string& fallback = "") {
    if (!v.IsObject()) return fallback;
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}

int Int(const rapidjson::Value& v, const char* key, int fallback = 0) {
    if (!v.IsObject()) return fallback;
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

// Frame ids carry the thread and the stack level.
constexpr int kLevels = 10000;

int ObserveError(lua_State* L) {
    auto* d = static_cast<Debugger*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_State* thread = lua_tothread(L, 2);
    const char* m = lua_tostring(L, 1);
    d->OnError(L, thread ? thread : L, m ? m : "(error object is not a string)");
    return 0;
}

}  // namespace

Debugger::Debugger(DebugOptions options) : options_(std::move(options)) {}

Debugger::~Debugger() = default;

bool Debugger::Listen(std::string& error) {
    return server_.Listen(options_.host, options_.port, error);
}

void Debugger::Attach(lua_State* L) {
    // The same address is not enough: the memory of a closed state can be given to a new one,
    // which then lacks the hook and must be set up afresh.
    if (!L || (L == L_ && HasHook(L, hook_))) return;
    L_ = L;
    stoppedThread_ = nullptr;
    // The ids are keyed by thread pointers of the former state, which mean nothing in the new one.
    // nextThreadId_ runs on, so an old id is not handed out again.
    threadIds_.clear();
    lastThread_ = nullptr;
    // The lambda holds a bare this, so Detach has to run before the Debugger is destroyed when the
    // state lives on.
    hook_ = AddHook(L, LUA_MASKLINE, 0, [this](lua_State* S, lua_Debug* ar) { OnLine(S, ar); });
    binding::SetErrorObserver(L, ObserveError, this);
}

void Debugger::Detach(lua_State* L) {
    if (!L || L != L_) return;
    RemoveHook(L, hook_);
    binding::SetErrorObserver(L, nullptr, nullptr);
    L_ = nullptr;
}

void Debugger::Poll() {
    DapServer::Incoming in;
    while (server_.Take(in, 0)) {
        if (in.kind == DapServer::Incoming::kMessage)
            Handle(in.body);
        else if (in.kind == DapServer::Incoming::kDisconnected)
            Disconnected();
    }
}

void Debugger::WaitForClient() {
    std::fprintf(stderr, "mrv debugger: waiting for an editor on port %d\n", server_.port());
    while (!configured_) {
        DapServer::Incoming in;
        if (!server_.Take(in, 200)) continue;
        if (in.kind == DapServer::Incoming::kMessage) Handle(in.body);
        if (in.kind == DapServer::Incoming::kDisconnected) {
            // Disconnected sets configured_ back to false, so without the return this loop would
            // go on waiting for another client.
            Disconnected();
            return;
        }
    }
}

void Debugger::Disconnected() {
    // The game goes on as if no debugger had come.
    breakpoints_.clear();
    lines_.clear();
    step_ = Step::kNone;
    pause_ = false;
    attached_ = false;
    configured_ = false;
    // Ends the loop in Stop, where the script would otherwise stay blocked with nobody left to
    // continue it.
    if (stopped_) resume_ = true;
}

// body is pasted in raw and must be valid JSON already, while command and message are quoted here.
// seq_ is shared with Event, so responses and events are numbered in one sequence.
void Debugger::Respond(int seq, const std::string& command, bool ok, const std::string& body,
                       const std::string& message) {
    std::string m = "{\"seq\":" + std::to_string(seq_++) +
                    ",\"type\":\"response\",\"request_seq\":" + std::to_string(seq) +
                    ",\"success\":" + (ok ? "true" : "false") + ",\"command\":" + Quoted(command);
    if (!message.empty()) m += ",\"message\":" + Quoted(message);
    m += ",\"body\":" + body + "}";
    server_.Send(m);
}

void Debugger::Event(const std::string& event, const std::string& body) {
    server_.Send("{\"seq\":" + std::to_string(seq_++) + ",\"type\":\"event\",\"event\":" + Quoted(event) +
                 ",\"body\":" + body + "}");
}

void Debugger::Handle(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.data(), body.size());
    if (doc.HasParseError() || !doc.IsObject() || Str(doc, "type") != "request" ||
        Str(doc, "command").empty()) {
        // Not a request: said once on the console; the client may go on.
        Event("output",
              "{\"category\":\"stderr\",\"output\":\"mrv debugger: ignored a message that is no "
              "request\\n\"}");
        return;
    }
    static const rapidjson::Value kNone(rapidjson::kObjectType);
    auto args = doc.FindMember("arguments");
    // The reference points into doc, which outlives the Dispatch call. The empty object stands in
    // when arguments are absent, so the FindMember calls in Dispatch stay legal.
    const rapidjson::Value& a = args != doc.MemberEnd() && args->value.IsObject() ? args->value : kNone;
    Dispatch(Str(doc, "command"), a, Int(doc, "seq"));
}

void Debugger::Dispatch(const std::string& command, const rapidjson::Value& a, int seq) {
    if (command == "initialize") {
        // Set here and not on attach: from now on OnLine polls for requests and OnError may stop
        // the script.
        attached_ = true;
        Respond(seq, command, true,
                R"({"supportsConfigurationDoneRequest":true,"supportsConditionalBreakpoints":true,)"
                R"("supportsHitConditionalBreakpoints":true,"supportsLogPoints":true,)"
                R"("supportsSetVariable":true,"supportsEvaluateForHovers":true,)"
                R"("supportsTerminateRequest":false,"exceptionBreakpointFilters":[{"filter":"errors",)"
                R"("label":"Lua errors","default":true}]})");
        Event("initialized");
    } else if (command == "attach" || command == "launch") {
        Respond(seq, command, true);
    } else if (command == "configurationDone") {
        configured_ = true;
        Respond(seq, command, true);
    } else if (command == "setBreakpoints") {
        std::string path;
        auto src = a.FindMember("source");
        if (src != a.MemberEnd()) {
            path = Str(src->value, "path");
            if (path.empty()) path = Str(src->value, "name");
        }
        for (const Breakpoint& b : breakpoints_[path]) lines_.erase(lines_.find(b.line));
        std::vector<Breakpoint>& list = breakpoints_[path];
        list.clear();
        chunkMatches_.clear();
        std::string out = "[";
        auto bps = a.FindMember("breakpoints");
        if (bps != a.MemberEnd() && bps->value.IsArray())
            for (const auto& b : bps->value.GetArray()) {
                Breakpoint bp;
                bp.id = nextBreakpointId_++;
                bp.line = Int(b, "line");
                bp.condition = Str(b, "condition");
                bp.hitCondition = Str(b, "hitCondition");
                bp.logMessage = Str(b, "logMessage");
                if (bp.line <= 0) continue;
                list.push_back(bp);
                lines_.insert(bp.line);
                out += std::string(out.size() > 1 ? "," : "") + "{\"id\":" + std::to_string(bp.id) +
                       ",\"verified\":true,\"line\":" + std::to_string(bp.line) + "}";
            }
        Respond(seq, command, true, "{\"breakpoints\":" + out + "]}");
    } else if (command == "setExceptionBreakpoints") {
        stopOnErrors_ = false;
        auto f = a.FindMember("filters");
        if (f != a.MemberEnd() && f->value.IsArray())
            for (const auto& x : f->value.GetArray())
                if (x.IsString() && std::string(x.GetString()) == "errors") stopOnErrors_ = true;
        Respond(seq, command, true);
    } else if (command == "threads") {
        Respond(seq, command, true, "{\"threads\":" + Threads() + "}");
    } else if (command == "pause") {
        pause_ = true;
        Respond(seq, command, true);
    } else if (command == "continue" || command == "next" || command == "stepIn" || command == "stepOut") {
        if (!stopped_) {
            Respond(seq, command, false, "{}", "not stopped");
            return;
        }
        step_ = command == "next"      ? Step::kOver
                : command == "stepIn"  ? Step::kIn
                : command == "stepOut" ? Step::kOut
                                       : Step::kNone;
        // The depth is measured now, while the thread stands still, as the base for OnLine. From
        // depth 3, next stops at 3 or less and so passes over a callee at 4; stepOut waits for 2
        // or less; stepIn takes the thread's next line at any depth.
        stepThread_ = stoppedThread_;
        stepDepth_ = step_ == Step::kNone ? 0 : Depth(stoppedThread_);
        resume_ = true;
        Respond(seq, command, true, command == "continue" ? R"({"allThreadsContinued":true})" : "{}");
    } else if (command == "stackTrace" || command == "scopes" || command == "variables" ||
               command == "setVariable") {
        if (!stopped_) {
            Respond(seq, command, false, "{}", "the game is running: stop it first");
            return;
        }
        if (command == "stackTrace") {
            Respond(seq, command, true,
                    StackTrace(Int(a, "threadId", 1), Int(a, "startFrame"), Int(a, "levels")));
        } else if (command == "scopes") {
            Respond(seq, command, true, Scopes(Int(a, "frameId")));
        } else if (command == "variables") {
            Respond(seq, command, true, Variables(Int(a, "variablesReference")));
        } else {
            std::string shown, error;
            int child = 0;
            if (SetVariable(Int(a, "variablesReference"), Str(a, "name"), Str(a, "value"), shown, child,
                            error))
                Respond(
                    seq, command, true,
                    "{\"value\":" + Quoted(shown) + ",\"variablesReference\":" + std::to_string(child) + "}");
            else
                Respond(seq, command, false, "{}", error);
        }
    } else if (command == "evaluate") {
        std::string out;
        int ref = 0;
        if (!stopped_) {
            Respond(seq, command, false, "{}", "the game is running: stop it to evaluate");
        } else if (Evaluate(Int(a, "frameId", -1), Str(a, "expression"), out, ref)) {
            Respond(seq, command, true,
                    "{\"result\":" + Quoted(out) + ",\"variablesReference\":" + std::to_string(ref) + "}");
        } else {
            Respond(seq, command, false, "{}", out);
        }
    } else if (command == "source") {
        Respond(seq, command, false, "{}", "no source text: open the file from the game's folder");
    } else if (command == "disconnect") {
        Respond(seq, command, true);
        Disconnected();
    } else {
        Respond(seq, command, false, "{}", "unknown request " + command);
    }
}

int Debugger::Depth(lua_State* L) {
    lua_Debug ar;
    int d = 0;
    while (lua_getstack(L, d, &ar)) ++d;
    return d;
}

void Debugger::OnLine(lua_State* L, lua_Debug* ar) {
    if (inside_ || stopped_) return;
    // Every frame task that runs Lua is a thread the editor lists; looked up only when the thread changes.
    if (L != lastThread_) {
        lastThread_ = L;
        ThreadId(L);
    }
    // A pause or new breakpoints reach a script busy in a long loop too.
    if (attached_ && ++linesSincePoll_ >= 1000) {
        linesSincePoll_ = 0;
        Poll();
    }
    std::string reason;
    int hit = 0;
    // The order matters: a pause or a step that stops here skips the breakpoint test, so no hit is
    // counted for this line.
    if (pause_) {
        pause_ = false;
        reason = "pause";
    } else if (step_ != Step::kNone && L == stepThread_) {
        int depth = Depth(L);
        if (step_ == Step::kIn || (step_ == Step::kOver && depth <= stepDepth_) ||
            (step_ == Step::kOut && depth < stepDepth_))
            reason = "step";
    }
    if (reason.empty() && lines_.count(ar->currentline)) {
        if (!lua_getinfo(L, "S", ar)) return;
        // All matching breakpoints are asked, since HitWanted also counts and logs; when several
        // want to stop, the id of the last one is reported.
        for (auto& [path, list] : breakpoints_)
            for (Breakpoint& bp : list)
                if (bp.line == ar->currentline && MatchesSource(ar->source, path) && HitWanted(L, bp)) {
                    reason = "breakpoint";
                    hit = bp.id;
                }
    }
    // Stop serves setBreakpoints and disconnects, which replace or clear breakpoints_, so it may
    // only run once the walk above is over.
    if (!reason.empty()) Stop(L, L, reason, "", hit);
}

void Debugger::OnError(lua_State* L, lua_State* thread, const char* message) {
    if (!attached_ || !stopOnErrors_ || inside_ || stopped_) return;
    Stop(thread, L, "exception", message);
}

bool Debugger::HitWanted(lua_State* L, Breakpoint& bp) {
    if (!bp.condition.empty()) {
        // Evaluate and ThreadOf work from stoppedThread_, so it is lent for the condition while
        // stopped_ stays false. The frame id thread * 10000 means level 0, the function whose line
        // is about to run.
        stoppedThread_ = L;
        std::string out;
        int ref = 0;
        bool ok = Evaluate(ThreadId(L) * kLevels, bp.condition, out, ref);
        stoppedThread_ = nullptr;
        // The shown text is compared, so a string "nil" keeps its quotes and counts as true. A
        // condition that fails to run, or one written as a statement such as x = 1 (shown as nil),
        // does not stop and counts no hit.
        if (!ok || out == "false" || out == "nil") return false;
    }
    ++bp.hits;
    if (!bp.hitCondition.empty()) {
        std::string h = bp.hitCondition;
        size_t digits = h.find_first_of("0123456789");
        // For ">= 3" n is 3 and op is ">=" once the blanks are gone; for "%2" the hits 2, 4 and 6
        // pass. Without digits n is 0, and the n > 0 test keeps % from dividing by zero.
        int n = digits == std::string::npos ? 0 : std::atoi(h.c_str() + digits);
        std::string op = h.substr(0, digits == std::string::npos ? h.size() : digits);
        op.erase(std::remove(op.begin(), op.end(), ' '), op.end());
        bool want = op == ">"    ? bp.hits > n
                    : op == ">=" ? bp.hits >= n
                    : op == "%"  ? n > 0 && bp.hits % n == 0
                    : op == "<"  ? bp.hits < n
                                 : bp.hits == n;  // "N", "==N"
        if (!want) return false;
    }
    if (!bp.logMessage.empty()) {
        // {expression} parts are evaluated in the frame; the text goes to the console, nothing stops.
        std::string text;
        stoppedThread_ = L;
        for (size_t i = 0; i < bp.logMessage.size(); ++i) {
            // In "x={x}" the brace at 2 closes at 4, so the one character at 3 is evaluated and i
            // jumps to 4. A brace that is never closed is copied as text. A failing expression
            // puts its error text in the line.
            size_t close = bp.logMessage[i] == '{' ? bp.logMessage.find('}', i) : std::string::npos;
            if (close == std::string::npos) {
                text += bp.logMessage[i];
                continue;
            }
            std::string out;
            int ref = 0;
            Evaluate(ThreadId(L) * kLevels, bp.logMessage.substr(i + 1, close - i - 1), out, ref);
            text += out;
            i = close;
        }
        stoppedThread_ = nullptr;
        Event("output", "{\"category\":\"console\",\"output\":" + Quoted(text + "\n") + "}");
        return false;
    }
    return true;
}

void Debugger::Stop(lua_State* L, lua_State* work, const std::string& reason, const std::string& text,
                    int hitId) {
    // The flags are reset before the loop, since Dispatch sets step_ and resume_ during it; a
    // leftover resume_ would end the stop at once.
    stopped_ = true;
    resume_ = false;
    step_ = Step::kNone;
    stoppedThread_ = L;
    auto start = std::chrono::steady_clock::now();
    // The references table and the evaluation thread live while stopped.
    lua_newtable(work);
    // The registry keeps the table and the thread from being collected. luaL_ref also pops them,
    // so the stack of work is as it was.
    refTable_ = luaL_ref(work, LUA_REGISTRYINDEX);
    evalThread_ = lua_newthread(work);
    int evalRef = luaL_ref(work, LUA_REGISTRYINDEX);
    refs_.clear();
    std::string body = "{\"reason\":" + Quoted(reason) + ",\"threadId\":" + std::to_string(ThreadId(L)) +
                       ",\"allThreadsStopped\":true";
    if (!text.empty()) body += ",\"text\":" + Quoted(text) + ",\"description\":" + Quoted(text);
    if (hitId) body += ",\"hitBreakpointIds\":[" + std::to_string(hitId) + "]";
    Event("stopped", body + "}");
    while (!resume_) {
        DapServer::Incoming in;
        if (!server_.Take(in, 200)) continue;
        if (in.kind == DapServer::Incoming::kMessage) Handle(in.body);
        if (in.kind == DapServer::Incoming::kDisconnected) Disconnected();
    }
    luaL_unref(work, LUA_REGISTRYINDEX, refTable_);
    luaL_unref(work, LUA_REGISTRYINDEX, evalRef);
    refTable_ = LUA_NOREF;
    evalThread_ = nullptr;
    refs_.clear();
    stopped_ = false;
    if (step_ == Step::kNone) stoppedThread_ = nullptr;
    if (attached_)
        Event("continued", "{\"threadId\":" + std::to_string(ThreadId(L)) + ",\"allThreadsContinued\":true}");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (onResume_) onResume_(seconds);
}

}  // namespace devtools
