#pragma once
// What `mrv profile FILE.json` prints: the spans of a trace by name (count, total, mean, longest) and the
// Lua functions by samples, each table sorted by its weight, and the counters (mean, largest, last).
#include <cstdint>
#include <string>
#include <vector>

namespace devtools {

struct PhaseRow {
    std::string name, category;
    uint64_t count = 0;
    double totalMs = 0, maxMs = 0;
};

struct SampleRow {
    std::string function;
    uint64_t samples = 0;
};

struct CounterRow {
    std::string name;
    uint64_t count = 0;
    double mean = 0, max = 0, last = 0;
};

struct ProfileSummary {
    std::vector<PhaseRow> phases;      // by total time, longest first
    std::vector<SampleRow> samples;    // by samples, most first
    std::vector<CounterRow> counters;  // by name
    uint64_t totalSamples = 0;
    double frameMsMean = 0;
};

// Reads a trace-event JSON text (an object with "traceEvents", or a bare array of events). False with
// the reason when it is not one.
bool SummariseProfile(const std::string& json, ProfileSummary& out, std::string& error);

// The two tables as text, at most `top` rows each.
std::string ProfileTables(const ProfileSummary& summary, size_t top);

}  // namespace devtools
