/*
 * Turns trace-event JSON into totals per name, and those into text tables. SummariseProfile checks
 * the document's shape, walks the events once while gathering into maps, then moves the rows into
 * the result's vectors and sorts phases and samples by weight. ProfileTables prints such a result
 * in the order it finds. Rows are appended and sample totals added up, so the ProfileSummary
 * passed in has to start empty; on failure it is left untouched.
 */
#include "devtools/profile_summary.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace devtools {

bool SummariseProfile(const std::string& json, ProfileSummary& out, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) {
        error = "not JSON (error at byte " + std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    const rapidjson::Value* events = nullptr;
    if (doc.IsArray()) {
        events = &doc;
    } else if (doc.IsObject()) {
        auto it = doc.FindMember("traceEvents");
        if (it != doc.MemberEnd() && it->value.IsArray()) events = &it->value;
    }
    if (!events) {
        error = "no \"traceEvents\" array: not a trace-event file";
        return false;
    }
    // Keyed by name and category, so one name used in two categories gets two rows.
    std::map<std::pair<std::string, std::string>, PhaseRow> phases;
    std::map<std::string, uint64_t> samples;
    std::map<std::string, CounterRow> counters;
    // Spans across frames: "b" then "e" of the same id; the begin's time waits for its end.
    std::map<std::pair<std::string, int64_t>, double> begun;
    auto add = [&](const std::string& n, const std::string& category, double ms) {
        // The negated test also catches NaN. A duration out of range still counts as an
        // occurrence, with 0 ms.
        if (!(ms >= 0) || ms > 1e12) ms = 0;
        PhaseRow& row = phases[{n, category}];
        row.name = n;
        row.category = category;
        row.count++;
        row.totalMs += ms;
        row.maxMs = std::max(row.maxMs, ms);
    };
    // A missing or non-numeric member reads as 0.
    auto number = [](const rapidjson::Value& e, const char* key) {
        auto it = e.FindMember(key);
        return it != e.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
    };
    for (const auto& e : events->GetArray()) {
        if (!e.IsObject()) continue;
        auto ph = e.FindMember("ph"), name = e.FindMember("name");
        if (ph == e.MemberEnd() || !ph->value.IsString() || name == e.MemberEnd() || !name->value.IsString())
            continue;
        std::string kind = ph->value.GetString();
        std::string n(name->value.GetString(), name->value.GetStringLength());
        auto cat = e.FindMember("cat");
        std::string category = cat != e.MemberEnd() && cat->value.IsString() ? cat->value.GetString() : "";
        if (kind == "X") {
            // Trace times are in microseconds: a dur of 2500 adds 2.5 ms.
            add(n, category, number(e, "dur") / 1000.0);
        } else if (kind == "b" || kind == "e") {
            auto id = static_cast<int64_t>(number(e, "id"));
            if (kind == "b") {
                begun[{category, id}] = number(e, "ts");
            } else if (auto it = begun.find({category, id}); it != begun.end()) {
                // The key leaves out the name, so the row takes the end event's name. A begin at
                // ts 1000 and an end at 4500 add 3.5 ms; an end without a begin is ignored.
                add(n, category, (number(e, "ts") - it->second) / 1000.0);
                begun.erase(it);
            }
        } else if (kind == "C") {
            auto args = e.FindMember("args");
            if (args == e.MemberEnd() || !args->value.IsObject()) continue;
            double v = number(args->value, "value");
            CounterRow& row = counters[n];
            row.name = n;
            // Running mean without a stored sum: values 2, 4, 9 take it through 2, 3, 5. count
            // goes up first, so the divisor is at least 1.
            row.mean += (v - row.mean) / static_cast<double>(++row.count);
            // The first value replaces the initial 0, so a counter that stays negative still shows
            // its real maximum.
            row.max = row.count == 1 ? v : std::max(row.max, v);
            row.last = v;
        } else if (kind == "i" && category == "lua") {
            samples[n]++;
            out.totalSamples++;
        }
    }
    // The frame mean has to be read before its row is moved out.
    for (auto& [k, row] : phases) {
        if (row.name == "frame")
            out.frameMsMean = row.count ? row.totalMs / static_cast<double>(row.count) : 0;
        out.phases.push_back(std::move(row));
    }
    std::sort(out.phases.begin(), out.phases.end(),
              [](const PhaseRow& a, const PhaseRow& b) { return a.totalMs > b.totalMs; });
    for (auto& [f, n] : samples) out.samples.push_back({f, n});
    for (auto& [n, row] : counters) out.counters.push_back(std::move(row));
    // Stable, so functions with equal samples stay in the map's name order.
    std::stable_sort(out.samples.begin(), out.samples.end(),
                     [](const SampleRow& a, const SampleRow& b) { return a.samples > b.samples; });
    return true;
}

// top limits the phases and the samples; the counters are listed in full.
std::string ProfileTables(const ProfileSummary& s, size_t top) {
    std::string o;
    char line[512];
    std::snprintf(line, sizeof line, "%-48s %-8s %8s %12s %10s %10s\n", "phase", "category", "count",
                  "total ms", "mean ms", "max ms");
    o += line;
    for (size_t i = 0; i < s.phases.size() && i < top; ++i) {
        const PhaseRow& r = s.phases[i];
        // %-48.48s both pads and cuts to 48 bytes, which keeps the columns aligned. Rows made by
        // SummariseProfile have a count of at least 1, so the mean's division holds.
        std::snprintf(line, sizeof line, "%-48.48s %-8.8s %8llu %12.3f %10.3f %10.3f\n", r.name.c_str(),
                      r.category.c_str(), static_cast<unsigned long long>(r.count), r.totalMs,
                      r.totalMs / static_cast<double>(r.count), r.maxMs);
        o += line;
    }
    o += "\n";
    std::snprintf(line, sizeof line, "%-64s %10s %8s\n", "Lua function (file:line:name)", "samples", "share");
    o += line;
    for (size_t i = 0; i < s.samples.size() && i < top; ++i) {
        const SampleRow& r = s.samples[i];
        // The share is of all samples, not just the rows shown: 25 of 200 print as 12.5%.
        std::snprintf(line, sizeof line, "%-64.64s %10llu %7.1f%%\n", r.function.c_str(),
                      static_cast<unsigned long long>(r.samples),
                      100.0 * static_cast<double>(r.samples) / static_cast<double>(s.totalSamples));
        o += line;
    }
    if (s.samples.empty()) o += "(no Lua samples)\n";
    if (!s.counters.empty()) {
        std::snprintf(line, sizeof line, "\n%-48s %12s %12s %12s\n", "counter", "mean", "max", "last");
        o += line;
        for (const CounterRow& r : s.counters) {
            std::snprintf(line, sizeof line, "%-48.48s %12.3f %12.3f %12.3f\n", r.name.c_str(), r.mean, r.max,
                          r.last);
            o += line;
        }
    }
    return o;
}

}  // namespace devtools
