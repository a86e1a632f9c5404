// jsonDecode of a 10 MB document against RapidJSON parsing the same text into its DOM (and, when the
// machine has it, simdjson's DOM parser as the limit). The "Ratio" benchmark times them in each iteration
// and reports ratio = jsonDecode time / RapidJSON time, and the decoded document's bytes per text byte.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <random>
#include <string>

#include "util/lua_util.h"
#include "util/qvmod_json.h"
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}
#if MRV_HAVE_SIMDJSON
#include <simdjson.h>
#endif

namespace {

// Records like a server catalogue: objects of strings, integers, reals, flags and short arrays.
const std::string& Document() {
    // Built once, on the first call, and shared by the benchmarks here. Each takes the reference
    // before its loop, so making the text is not timed.
    static const std::string doc = [] {
        // The fixed seed gives the same sequence of numbers on each run, so results of one build
        // can be compared.
        std::mt19937 rng(1234);
        std::string s = "{\"items\":[";
        // The size is checked before each record, so the text passes 10 * 1024 * 1024 bytes by
        // less than one record and the closing "]}".
        for (int i = 0; s.size() < 10 * 1024 * 1024; ++i) {
            if (i) s += ',';
            s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item_" + std::to_string(rng() % 100000) +
                 " \\u00e9\\n\",\"price\":" + std::to_string((rng() % 100000) / 100.0) + ",\"weight\":-" +
                 std::to_string(rng() % 1000) + ".25e-1,\"active\":" + (rng() % 2 ? "true" : "false") +
                 ",\"tags\":[\"a\",\"bb\",\"ccc\"],\"pos\":[" + std::to_string(rng() % 500) + "," +
                 std::to_string(rng() % 500) + "],\"owner\":null}";
        }
        s += "]}";
        return s;
    }();
    return doc;
}

void BM_QvModJSON_Decode(benchmark::State& state) {
    const std::string& doc = Document();
    size_t bytes = 0;
    for (auto _ : state) {
        mrv::JsonDocument d = QvModJSON::jsonDecode(doc);
        // Read here because the document dies with the iteration; the last iteration's value is
        // reported.
        bytes = d.MemoryUse();
        benchmark::DoNotOptimize(d);
        if (!QvModJSON::lastDecodeSuccessful()) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["document_bytes_per_text_byte"] = double(bytes) / double(doc.size());
}
BENCHMARK(BM_QvModJSON_Decode)->Unit(benchmark::kMillisecond);

void BM_RapidJSON_Parse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        rapidjson::Document d;
        // Parses from const text into its own DOM, so the shared string stays intact for the next
        // iteration.
        d.Parse(doc.data(), doc.size());
        benchmark::DoNotOptimize(d);
        if (d.HasParseError()) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_RapidJSON_Parse)->Unit(benchmark::kMillisecond);

#if MRV_HAVE_SIMDJSON
void BM_Simdjson_Parse(benchmark::State& state) {
    const std::string& doc = Document();
    simdjson::dom::parser parser;
    // simdjson may read past the end of its input, so it gets a padded copy, made once outside the
    // timed loop.
    simdjson::padded_string text(doc);
    for (auto _ : state) {
        auto r = parser.parse(text);
        if (r.error()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Simdjson_Parse)->Unit(benchmark::kMillisecond);
#endif

// What a script gets from jsonDecode: the document, then its Lua tables (QvModJSON.jsonDecode from Lua),
// beside RapidJSON's DOM parse of the same text in the same iteration.
void BM_LuaTablesFromDocument(benchmark::State& state) {
    const std::string& doc = Document();
    using Clock = std::chrono::steady_clock;
    lua_State* L = luaL_newstate();
    double decode = 0, tables = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        mrv::JsonDocument d = QvModJSON::jsonDecode(doc);
        auto t1 = Clock::now();
        // The time from t1 to t2 covers only building the Lua value from the finished document.
        mrv::lua_util::PushJsonNode(L, d.Root(), 0);
        auto t2 = Clock::now();
        {
            // The inner block destroys the DOM before t3, so its release counts in rapidjson_ms.
            // The document d lives until the iteration ends, so its release is in none of the
            // three sums.
            rapidjson::Document r;
            r.Parse(doc.data(), doc.size());
            benchmark::DoNotOptimize(r);
        }
        auto t3 = Clock::now();
        // After t3, the tables are dropped and collected, so that garbage from one iteration does
        // not slow the next one's table building.
        lua_settop(L, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        decode += std::chrono::duration<double, std::milli>(t1 - t0).count();
        tables += std::chrono::duration<double, std::milli>(t2 - t1).count();
        theirs += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    lua_close(L);
    const double n = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decode / n;
    state.counters["lua_tables_ms"] = tables / n;
    state.counters["rapidjson_ms"] = theirs / n;
    state.counters["decode_and_tables_to_rapidjson"] = (decode + tables) / theirs;
}
BENCHMARK(BM_LuaTablesFromDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Ratio(benchmark::State& state) {
    const std::string& doc = Document();
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0, limit = 0;
    size_t bytes = 0;
#if MRV_HAVE_SIMDJSON
    simdjson::dom::parser parser;
    simdjson::padded_string text(doc);
#endif
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            // Both blocks end before the next clock reading, so each side pays for parsing and for
            // freeing its result.
            mrv::JsonDocument d = QvModJSON::jsonDecode(doc);
            bytes = d.MemoryUse();
            benchmark::DoNotOptimize(d);
        }
        auto t1 = Clock::now();
        {
            rapidjson::Document d;
            d.Parse(doc.data(), doc.size());
            benchmark::DoNotOptimize(d);
        }
        auto t2 = Clock::now();
#if MRV_HAVE_SIMDJSON
        benchmark::DoNotOptimize(parser.parse(text));
#endif
        // Without simdjson nothing runs between t2 and t3, which is why limit is reported only
        // under the same condition.
        auto t3 = Clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        limit += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["qvmod_ms"] = ours / n;
    state.counters["rapidjson_ms"] = theirs / n;
    // A ratio of total times, not a mean of ratios: totals of 600 ms and 400 ms give 1.5, and
    // above 1 means jsonDecode is slower.
    state.counters["ratio"] = ours / theirs;
#if MRV_HAVE_SIMDJSON
    state.counters["simdjson_ms"] = limit / n;
    state.counters["ratio_to_simdjson"] = ours / limit;
#endif
    state.counters["doc_MB"] = static_cast<double>(doc.size()) / (1024.0 * 1024.0);
    state.counters["document_bytes_per_text_byte"] = double(bytes) / double(doc.size());
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
