// Bundle loading throughput: 200 bundle files of 512 KiB loaded through the manager's queue
// (LoadAssetBundleAsync) and read whole (LoadAllAssetsAsync), against the limit measured in the same run:
// reading the same files and unscrambling them in a tight loop. Figures in MB/s (1 MB = 2^20 bytes).
// The same files once more as an update installs them (download root, listed in the installed map): each
// is checked as it is opened, by MD5 on its first pass and by the XXH3 recorded then on the later ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/bundle/container.h"
#include "engine/bundle/hash128.h"
#include "engine/scene/world.h"

namespace {

namespace fs = std::filesystem;
// 200 files of 512 KiB make exactly 100 MB per pass, so a pass of 0.5 s is 200 MB/s.
constexpr int kBundles = 200;
constexpr size_t kBundleBytes = 512 * 1024;
constexpr int kAssetsPerBundle = 4;

// Packs the payloads as text assets under paths that carry the bundle and payload numbers, for
// example "Assets/AssetsPackage/B3/a0.bytes", so that no two bundles hold the same path. A failed
// build throws, which ends the run before anything is measured.
std::vector<uint8_t> Build(int b, const std::vector<std::vector<uint8_t>>& payloads) {
    engine::ContainerWriter w;
    for (size_t a = 0; a < payloads.size(); ++a)
        w.Add(engine::AssetType::TextAsset,
              "Assets/AssetsPackage/B" + std::to_string(b) + "/a" + std::to_string(a) + ".bytes",
              payloads[a]);
    std::vector<uint8_t> out;
    std::string error;
    if (!w.Build(out, error)) throw std::runtime_error(error);
    return out;
}

struct Content {
    fs::path base;
    std::vector<std::string> names;  // bundle file names
    std::vector<std::string> paths;  // their files
    std::vector<std::string> md5s;   // of the files as stored
    uint64_t totalBytes = 0;
    bool installed = false;

    explicit Content(bool inDownloadRoot) : installed(inDownloadRoot) {
        std::random_device rd;
        base = fs::temp_directory_path() / ("mrv_bench_bundles_" + std::to_string(rd()));
        fs::path pkg = installed ? base / "data" / "AssetBundles_mrv_h" : base / "pkg" / "AssetBundles_mrv";
        fs::create_directories(pkg);
        fs::create_directories(base / "pkg" / "AssetBundles_mrv");
        fs::create_directories(base / "data");
        std::mt19937 rng(7);
        const size_t payload = (kBundleBytes - 4096) / kAssetsPerBundle;
        for (int b = 0; b < kBundles; ++b) {
            std::vector<std::vector<uint8_t>> payloads(kAssetsPerBundle, std::vector<uint8_t>(payload));
            for (auto& bytes : payloads)
                for (auto& x : bytes) x = static_cast<uint8_t>(rng());
            std::vector<uint8_t> out = Build(b, payloads);
            // Size the last payload so that the file is exactly 512 KiB.
            payloads.back().resize(payloads.back().size() + kBundleBytes - out.size());
            out = Build(b, payloads);
            mrv::ScrambleBundleBytes(out);
            std::string name =
                AssetBundleUtility::ConvertAssetBundleMd5Name("b" + std::to_string(b) + ".assetbundle");
            fs::path file = pkg / name;
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
            names.push_back(name);
            paths.push_back(file.string());
            md5s.push_back(engine::Hash128::Compute(out).ToString());
            totalBytes += out.size();
        }
    }
    void Use() const {
        engine::Application::SetStreamingAssetsPath((base / "pkg").string());
        engine::Application::SetPersistentDataPath((base / "data").string());
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

Content& TheContent(bool installed) {
    static Content package(false), download(true);
    return installed ? download : package;
}

double MBps(uint64_t bytes, double seconds) {
    return seconds > 0 ? bytes / (1024.0 * 1024.0) / seconds : 0;
}

// Reading and unscrambling the files, nothing else: the ceiling of any loader on this machine.
double MeasureLimit(const Content& c) {
    auto t0 = std::chrono::steady_clock::now();
    uint64_t sink = 0;
    for (const auto& p : c.paths) {
        std::ifstream in(p, std::ios::binary);
        std::vector<uint8_t> bytes(fs::file_size(p));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        mrv::UnscrambleBundleBytes(bytes);
        // Using one byte of every file keeps the compiler from treating the unscrambled data as
        // unused.
        sink += bytes[bytes.size() / 2];
    }
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LoadBundlesAndAllAssets(benchmark::State& state) {
    Content& c = TheContent(state.range(0) != 0);
    c.Use();
    engine::Debug::SetConsoleOutput(false);
    engine::WorldOptions wo;
    wo.loadPrefs = false;
    engine::World world(wo);
    AssetBundleManager& mgr = *AssetBundleManager::Instance();
    mgr.local_res_map.Clear();
    mgr.installedDigests.Clear();
    if (c.installed)
        for (size_t i = 0; i < c.names.size(); ++i)
            mgr.local_res_map.Add(DownloadItem(c.names[i], c.md5s[i], static_cast<int32_t>(kBundleBytes), 0));
    double loadSeconds = 0, limitSeconds = 0;
    std::vector<double> passLoad, passLimit;
    long frames = 0;
    for (auto _ : state) {
        passLimit.push_back(MeasureLimit(c));
        limitSeconds += passLimit.back();
        auto t0 = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<BaseAssetBundleAsyncLoader>> loaders;
        for (const auto& n : c.names) loaders.push_back(mgr.LoadAssetBundleAsync(n, false));
        std::vector<std::shared_ptr<engine::AssetBundleRequest>> reads(loaders.size());
        size_t pending = loaders.size();
        while (pending > 0) {
            world.Step();
            ++frames;
            for (size_t i = 0; i < loaders.size(); ++i) {
                if (!loaders[i]) continue;
                if (!reads[i] && loaders[i]->IsDone()) {
                    if (!loaders[i]->assetbundle) {
                        state.SkipWithError("a bundle did not load");
                        return;
                    }
                    reads[i] = loaders[i]->assetbundle->LoadAllAssetsAsync();
                }
                if (reads[i] && reads[i]->IsDone()) {
                    benchmark::DoNotOptimize(reads[i]->allAssets().size());
                    loaders[i]->Dispose();
                    loaders[i].reset();
                    --pending;
                }
            }
        }
        passLoad.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        loadSeconds += passLoad.back();
        state.PauseTiming();
        for (const auto& n : c.names) mgr.UnloadAssetBundle(n, true, true);
        state.ResumeTiming();
    }
    const uint64_t bytes = c.totalBytes * static_cast<uint64_t>(state.iterations());
    state.counters["load_MBps"] = MBps(bytes, loadSeconds);
    state.counters["limit_MBps"] = MBps(bytes, limitSeconds);
    state.counters["load_share_of_limit"] =
        limitSeconds > 0 && loadSeconds > 0 ? limitSeconds / loadSeconds : 0;
    // The first pass reads into fresh memory; later ones may reuse what the previous pass let go.
    if (!passLoad.empty()) state.counters["first_pass_share"] = passLimit.front() / passLoad.front();
    if (passLoad.size() > 1) {
        double load = 0, limit = 0;
        for (size_t i = 1; i < passLoad.size(); ++i) load += passLoad[i], limit += passLimit[i];
        state.counters["later_pass_share"] = limit / load;
    }
    state.counters["frames_per_pass"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["bundles"] = kBundles;
}

// Arg 0: from the package; 1: installed in the download root, checked.
BENCHMARK(BM_LoadBundlesAndAllAssets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
