#pragma once
// Line coverage of Lua chunks: a line hook counts how often each line of each chunk starts running, and
// the counts become lcov tracefile data ("SF:", "DA:line,count", "LF:", "LH:").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace devtools {

// Counts of one chunk, by line (index = line; 0 unused).
using LineCounts = std::vector<uint64_t>;

class Coverage {
  public:
    // Starts counting in L and in the coroutines made from now on.
    explicit Coverage(lua_State* L);
    ~Coverage();
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;

    // By chunk name as Lua gives it ("@Game/Route.lua", "=mrv test").
    const std::map<std::string, LineCounts>& Counts() const { return counts_; }

  private:
    void OnLine(const char* source, int line);

    lua_State* L_;
    int hook_ = 0;
    std::map<std::string, LineCounts> counts_;
    const char* lastSource_ = nullptr;  // the chunk of the last line seen, for the common repeat
    const std::string* lastName_ = nullptr;
    LineCounts* last_ = nullptr;
};

// One source file of a tracefile: every line that holds code, with its count (0: never ran).
struct FileCoverage {
    std::string path;
    std::map<int, uint64_t> lines;
};

// The lcov tracefile text of the files, in the order given.
std::string LcovTrace(const std::vector<FileCoverage>& files, const std::string& testName = "");

// "chunk<TAB>line<TAB>count" lines, and back, adding to what counts holds: how a test process hands
// its counts to the runner.
std::string CountsText(const std::map<std::string, LineCounts>& counts);
void AddCountsText(const std::string& text, std::map<std::string, LineCounts>& counts);

}  // namespace devtools
