// What the script tools read from outside: a trace file given to `mrv profile`, and a game script whose
// code lines coverage finds in its compiled form. Either fails cleanly or gives a sound result.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devtools/chunk_lines.h"
#include "devtools/profile_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), data ? size : 0);
    devtools::ProfileSummary summary;
    std::string error;
    if (devtools::SummariseProfile(text, summary, error)) {
        for (const auto& row : summary.phases)
            if (row.count == 0 || !(row.totalMs >= 0) || row.maxMs > row.totalMs + 1e-9) std::abort();
        uint64_t samples = 0;
        for (const auto& row : summary.samples) samples += row.samples;
        if (samples != summary.totalSamples) std::abort();
        (void)devtools::ProfileTables(summary, 10);
    } else if (error.empty()) {
        std::abort();
    }
    if (auto lines = devtools::CodeLines(text, "@fuzz.lua")) {
        size_t count = 1;
        for (char c : text) count += c == '\n';
        for (int line : *lines)
            if (line < 1 || static_cast<size_t>(line) > count) std::abort();
    }
    return 0;
}
