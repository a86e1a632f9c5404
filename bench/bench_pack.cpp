// mrv pack throughput on a generated 100 MB source tree: 40 bundles of scripts and data files (random
// text), PNG images of noise, WAV sounds and prefabs referencing them. "Pack" builds the whole tree into
// fresh package and server folders each iteration; "CopyTree" copies the same sources once, as the
// floor set by the disk in the same run. Both report bytes_per_second over the source bytes.
#include <benchmark/benchmark.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assetbundles/pack/pack_builder.h"
#include "engine/debug.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string Png(int w, int h, std::mt19937& rng) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (auto& b : px) b = static_cast<uint8_t>(rng());
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

std::string Wav(int frames, std::mt19937& rng) {
    std::string d(static_cast<size_t>(frames) * 2, '\0');
    for (auto& c : d) c = static_cast<char>(rng());
    auto u32 = [](uint32_t x) { return std::string{char(x), char(x >> 8), char(x >> 16), char(x >> 24)}; };
    auto u16 = [](uint16_t x) { return std::string{char(x), char(x >> 8)}; };
    return "RIFF" + u32(36 + static_cast<uint32_t>(d.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(22050) + u32(44100) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(d.size())) + d;
}

struct Tree {
    fs::path root;
    uint64_t bytes = 0;
    Tree() {
        root = fs::temp_directory_path() / ("mrv_bench_pack_" + std::to_string(std::random_device{}()));
        std::mt19937 rng(42);
        const std::string alphabet = "abcdefghijklmnopqrstuvwxyz _=(){},.\n0123456789";
        fs::path assets = root / "src" / "AssetsPackage";
        for (int b = 0; bytes < 100u * 1000 * 1000; ++b) {
            fs::path folder = assets / ("Pack" + std::to_string(b / 10)) / ("Part" + std::to_string(b));
            for (int f = 0; f < 20; ++f) {
                std::string text(100 * 1024 + rng() % (40 * 1024), ' ');
                for (auto& c : text) c = alphabet[rng() % alphabet.size()];
                Write(folder / ("Mod" + std::to_string(f) + ".lua.bytes"), text);
                bytes += text.size();
            }
            std::string png = Png(256, 128, rng);
            Write(folder / "image.png", png);
            std::string wav = Wav(44100, rng);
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

Tree& Source() {
    static Tree t;
    return t;
}

void BM_Pack(benchmark::State& state) {
    engine::Debug::SetConsoleOutput(false);
    Tree& t = Source();
    size_t bundles = 0;
    for (auto _ : state) {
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
        bundles = s.bundles;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
    state.counters["source_MB"] = static_cast<double>(t.bytes) / 1e6;
    state.counters["bundles"] = static_cast<double>(bundles);
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CopyTree(benchmark::State& state) {
    Tree& t = Source();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(t.root / "copy", ec);
        state.ResumeTiming();
        fs::copy(t.root / "src", t.root / "copy", fs::copy_options::recursive);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.bytes));
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
