/*
 * Counts executed Lua lines through a line hook and converts the counts to text. The hook passes
 * each line event to OnLine, which adds to a per-chunk vector; CountsText and AddCountsText carry
 * such counts between processes as rows, and LcovTrace writes per-file results as a tracefile.
 */
#include "devtools/coverage.h"

#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <sstream>

#include "devtools/lua_hooks.h"

namespace devtools {

Coverage::Coverage(lua_State* L) : L_(L) {
    hook_ = AddHook(L, LUA_MASKLINE, 0, [this](lua_State* S, lua_Debug* ar) {
        if (lua_getinfo(S, "S", ar) && ar->source) OnLine(ar->source, ar->currentline);
    });
}

// The hook captures this, so it has to go before the object does; L must still be open here.
Coverage::~Coverage() {
    RemoveHook(L_, hook_);
}

void Coverage::OnLine(const char* source, int line) {
    if (line <= 0) return;
    // The same chunk as the last line, most of the time; its name is compared, not only its address, as
    // a collected chunk's name may be replaced by another at the same address.
    if (!last_ || source != lastSource_ || std::strcmp(lastName_->c_str(), source) != 0) {
        // Map entries keep their address when others are added, so the cached pointers stay valid.
        auto it = counts_.try_emplace(source).first;
        last_ = &it->second;
        lastName_ = &it->first;
        lastSource_ = source;
    }
    auto at = static_cast<size_t>(line);
    // Grows to line + 1 entries, as the line number is the index.
    if (last_->size() <= at) last_->resize(at + 1);
    ++(*last_)[at];
}

std::string LcovTrace(const std::vector<FileCoverage>& files, const std::string& testName) {
    std::ostringstream out;
    for (const FileCoverage& f : files) {
        out << "TN:" << testName << "\nSF:" << f.path << "\n";
        size_t hit = 0;
        for (const auto& [line, count] : f.lines) {
            out << "DA:" << line << "," << count << "\n";
            hit += count > 0;
        }
        out << "LF:" << f.lines.size() << "\nLH:" << hit << "\nend_of_record\n";
    }
    return out.str();
}

std::string CountsText(const std::map<std::string, LineCounts>& counts) {
    std::ostringstream out;
    for (const auto& [chunk, lines] : counts) {
        // A tab or newline in the name would break the row format, so such chunks are left out.
        if (chunk.find_first_of("\t\n") != std::string::npos) continue;
        for (size_t line = 1; line < lines.size(); ++line)
            if (lines[line]) out << chunk << '\t' << line << '\t' << lines[line] << '\n';
    }
    return out.str();
}

void AddCountsText(const std::string& text, std::map<std::string, LineCounts>& counts) {
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        size_t a = row.find('\t'), b = a == std::string::npos ? a : row.find('\t', a + 1);
        if (b == std::string::npos) continue;
        long line = std::strtol(row.c_str() + a + 1, nullptr, 10);
        unsigned long long count = std::strtoull(row.c_str() + b + 1, nullptr, 10);
        // The line becomes a vector index, so this bound also limits how far a bad row can grow
        // the vector.
        if (line <= 0 || line > 10'000'000) continue;
        LineCounts& lines = counts[row.substr(0, a)];
        if (lines.size() <= static_cast<size_t>(line)) lines.resize(static_cast<size_t>(line) + 1);
        lines[static_cast<size_t>(line)] += count;
    }
}

}  // namespace devtools
