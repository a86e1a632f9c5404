// jsonDecode of a 10 MB document against RapidJSON parsing the same text into its DOM. The "Ratio"
// benchmark times both in each iteration and reports ratio = jsonDecode time / RapidJSON time.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <random>
#include <string>

#include "util/qvmod_json.h"

namespace {

// Records like a server catalogue: objects of strings, integers, reals, flags and short arrays.
const std::string& Document() {
    static const std::string doc = [] {
        std::mt19937 rng(1234);
        std::string s = "{\"items\":[";
        for (int i = 0; s.size() < 10 * 1024 * 1024; ++i) {
            if (i) s += ',';
            s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item_" + std::to_string(rng() % 100000) +
                 " \\u00e9\\n\",\"price\":" + std::to_string((rng() % 100000) / 100.0) +
                 ",\"weight\":-" + std::to_string(rng() % 1000) + ".25e-1,\"active\":" +
                 (rng() % 2 ? "true" : "false") + ",\"tags\":[\"a\",\"bb\",\"ccc\"],\"pos\":[" +
                 std::to_string(rng() % 500) + "," + std::to_string(rng() % 500) + "],\"owner\":null}";
        }
        s += "]}";
        return s;
    }();
    return doc;
}

void BM_QvModJSON_Decode(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        mrv::JsonValue v = QvModJSON::jsonDecode(doc);
        benchmark::DoNotOptimize(v);
        if (!QvModJSON::lastDecodeSuccessful()) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_QvModJSON_Decode)->Unit(benchmark::kMillisecond);

void BM_RapidJSON_Parse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(doc.data(), doc.size());
        benchmark::DoNotOptimize(d);
        if (d.HasParseError()) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_RapidJSON_Parse)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    const std::string& doc = Document();
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            mrv::JsonValue v = QvModJSON::jsonDecode(doc);
            benchmark::DoNotOptimize(v);
        }
        auto t1 = Clock::now();
        {
            rapidjson::Document d;
            d.Parse(doc.data(), doc.size());
            benchmark::DoNotOptimize(d);
        }
        auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["qvmod_ms"] = ours / n;
    state.counters["rapidjson_ms"] = theirs / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["doc_MB"] = static_cast<double>(doc.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
