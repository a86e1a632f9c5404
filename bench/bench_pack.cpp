// mrv pack throughput on a generated 100 MB source tree: 40 bundles of scripts and data files (random
// text), PNG images of noise, WAV sounds and prefabs referencing them. "Pack" builds the whole tree into
// fresh package and server folders each iteration; "CopyTree" copies the same sources once, as the
// floor set by the disk in the same run. Both report bytes_per_second over the source bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assetbundles/pack/pack_builder.h"
#include "engine/base/debug.h"
#include "engine/bundle_test_assets.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read as soon as the call returns.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string Str(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

// Keeps the low byte of each draw. Such data hardly compresses, so the images and sounds stay near
// their raw size.
std::vector<uint8_t> Noise(size_t n, std::mt19937& rng) {
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// A script of about `size` bytes that compiles (the pack compiles every script): a module table of
// random strings with a function now and then.
std::string Script(size_t size, std::mt19937& rng) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz _=(){},.0123456789";
    std::string text = "local M = {}\n";
    for (int i = 0; text.size() < size; ++i) {
        if (i % 8 == 7) {
            text += "function M.f" + std::to_string(i) + "(a, b) return a + b * " +
                    std::to_string(rng() % 100) + " end\n";
            continue;
        }
        text += "M.s" + std::to_string(i) + " = \"";
        for (size_t n = 20 + rng() % 60; n > 0; --n) text += alphabet[rng() % alphabet.size()];
        text += "\"\n";
    }
    return text + "return M\n";
}

struct Tree {
    fs::path root;
    uint64_t bytes = 0;
    Tree() {
        root = fs::temp_directory_path() / ("mrv_bench_pack_" + std::to_string(std::random_device{}()));
        std::mt19937 rng(42);
        fs::path assets = root / "src" / "AssetsPackage";
        for (int b = 0; bytes < 100u * 1000 * 1000; ++b) {
            fs::path folder = assets / ("Pack" + std::to_string(b / 10)) / ("Part" + std::to_string(b));
            for (int f = 0; f < 20; ++f) {
                std::string text = Script(100 * 1024 + rng() % (40 * 1024), rng);
                Write(folder / ("Mod" + std::to_string(f) + ".lua.bytes"), text);
                bytes += text.size();
            }
            std::string png = Str(mrv::test::EncodePng(256, 128, Noise(256u * 128 * 4, rng)));
            Write(folder / "image.png", png);
            std::string wav = Str(mrv::test::WavOf(1, 22050, Noise(44100u * 2, rng)));
            Write(folder / "sound.wav", wav);
            std::string prefab =
                R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": {"asset": ")" +
                fs::relative(folder / "image.png", assets).generic_string() + R"("}}}]})";
            Write(folder / "View.prefab", prefab);
            bytes += png.size() + wav.size() + prefab.size();
        }
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Both benchmarks share one tree, built by whichever asks first and removed when statics are
// destroyed at normal exit.
Tree& Source() {
    static Tree t;
    return t;
}

void BM_Pack(benchmark::State& state) {
    engine::Debug::SetConsoleOutput(false);
    Tree& t = Source();
    size_t bundles = 0;
    for (auto _ : state) {
        // Clearing the previous output happens with the clock stopped, so each build starts
        // without an out folder and the deletion costs nothing in the result.
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(t.root / "out", ec);
        state.ResumeTiming();
        mrv::pack::PackOptions o;
        o.source = t.root / "src";
        o.packageOut = t.root / "out" / "pkg";
        o.serverOut = t.root / "out" / "srv";
        o.version = "1.0.0";
        o.packageName = "bench";
        mrv::pack::PackSummary s;
        std::string error;
        if (!mrv::pack::BuildPack(o, s, error)) state.SkipWithError(error.c_str());
        // Overwritten each time, so the counter shows the last build's bundle count, not a sum.
        bundles = s.bundles;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
    state.counters["source_MB"] = static_cast<double>(t.bytes) / 1e6;
    state.counters["bundles"] = static_cast<double>(bundles);
}
// Wall time sets the rate, because the main thread's CPU time would leave out waiting for the
// disk.
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CopyTree(benchmark::State& state) {
    Tree& t = Source();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        // fs::copy without an overwrite option fails on files that already exist, so the old copy
        // has to go first.
        fs::remove_all(t.root / "copy", ec);
        state.ResumeTiming();
        fs::copy(t.root / "src", t.root / "copy", fs::copy_options::recursive);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
