#pragma once
// The script debugger of --debug: a Debug Adapter Protocol server on a socket (loopback unless a host is
// given) that an editor attaches to. It drives the Lua state through a line hook: breakpoints (with
// conditions, hit counts and log messages), stop on error, pause, steps that stay in their coroutine, the
// stack, scopes and variables (tables and host objects expandable), evaluate and set variable. While
// stopped it answers the editor from inside the hook; the game's clock does not count the time stopped.
// A client that goes away leaves the game running.
#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "devtools/dap_server.h"

struct lua_State;
struct lua_Debug;

namespace devtools {

struct DebugOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    // Folders whose files a chunk name can be found under ("Game/Route.lua" is "<folder>/Game/Route.lua"
    // or "<folder>/Game/Route.lua.bytes"), for the sources the editor opens.
    std::vector<std::string> sourceRoots;
};

class Debugger {
  public:
    explicit Debugger(DebugOptions options);
    ~Debugger();
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    bool Listen(std::string& error);
    int port() const { return server_.port(); }

    // Hooks L (and the coroutines made from then on); nothing when it is the state already hooked.
    void Attach(lua_State* L);
    // Lets go of the hooked state, a live one.
    void Detach(lua_State* L);
    // Answers what the editor sent while the game runs (once a frame).
    void Poll();
    // Blocks until an editor has attached and said its configuration is done (or went away).
    void WaitForClient();
    // Called with the seconds spent stopped when the game goes on, so the host's clock can skip them.
    void OnResume(std::function<void(double)> fn) { onResume_ = std::move(fn); }

    // For the error observer and the hook.
    void OnLine(lua_State* L, lua_Debug* ar);
    void OnError(lua_State* L, lua_State* thread, const char* message);

  private:
    struct Breakpoint {
        int id = 0;
        int line = 0;
        std::string condition, hitCondition, logMessage;
        int hits = 0;
    };
    enum class Step { kNone, kIn, kOver, kOut };

    void Handle(const std::string& body);
    void Dispatch(const std::string& command, const rapidjson::Value& args, int seq);
    void Respond(int seq, const std::string& command, bool ok, const std::string& body = "{}",
                 const std::string& message = "");
    void Event(const std::string& event, const std::string& body = "{}");
    // Stops in thread (its frames shown), with work a live state to keep the stop's own values on.
    void Stop(lua_State* thread, lua_State* work, const std::string& reason, const std::string& text,
              int hitId = 0);
    bool HitWanted(lua_State* L, Breakpoint& bp);
    void Disconnected();

    // Threads, frames and variable references (valid while stopped).
    int ThreadId(lua_State* L);
    lua_State* ThreadOf(int id);
    std::string Threads();
    std::string StackTrace(int threadId, int start, int levels);
    std::string Scopes(int frameId);
    std::string Variables(int ref);
    std::string Value(lua_State* W, int idx, int& ref);
    bool Evaluate(int frameId, const std::string& expr, std::string& out, int& ref, bool statement = false);
    bool SetVariable(int ref, const std::string& name, const std::string& value, std::string& shown,
                     int& childRef, std::string& error);
    std::string SourceJson(const std::string& chunk);
    bool MatchesSource(const std::string& chunk, const std::string& path) const;
    int Depth(lua_State* L);

    DebugOptions options_;
    DapServer server_;
    lua_State* L_ = nullptr;  // the hooked main state
    int hook_ = 0;
    int seq_ = 1;
    lua_State* lastThread_ = nullptr;
    int linesSincePoll_ = 0;
    bool configured_ = false, attached_ = false;
    bool stopped_ = false, resume_ = false, inside_ = false, pause_ = false;
    bool stopOnErrors_ = true;
    // Breakpoints by the editor's path; the lines that have any, for a quick test per line.
    std::map<std::string, std::vector<Breakpoint>> breakpoints_;
    std::multiset<int> lines_;
    int nextBreakpointId_ = 1;
    std::unordered_map<std::string, bool> chunkMatches_;  // "chunk\npath" -> matches
    Step step_ = Step::kNone;
    lua_State* stepThread_ = nullptr;
    int stepDepth_ = 0;
    // While stopped: the stopped thread, the evaluation thread and the value references.
    lua_State* stoppedThread_ = nullptr;
    lua_State* evalThread_ = nullptr;
    struct Ref {
        enum Kind { kLocals, kUpvalues, kGlobals, kValue } kind;
        int thread = 0, level = 0, slot = 0;  // slot: index in the references table (kValue)
    };
    std::vector<Ref> refs_;
    int refTable_ = -2;  // LUA_NOREF
    std::unordered_map<lua_State*, int> threadIds_;
    int nextThreadId_ = 2;
    std::function<void(double)> onResume_;
};

}  // namespace devtools
