// Smaller updates: what a player fetches with the delta catalogue (patches and compressed files) against the
// full download of the same change, measured as nginx sent it to `mrv run` from process start until the new
// version is installed. Each site is served twice: with its catalogue, and the same folder without it (the
// plain download). Skipped without nginx or zstd.
//
// BM_OneScript: one script changed in a 4 MiB script bundle. bundle_bytes / full_bytes what the bundle cost
// with the catalogue and without it, ratio (target <= 0.02); catalogue_bytes the catalogue (counted apart).
// BM_Assets: one asset in 20 changed in each of 20 bundles: bytes / full_bytes over every changed file,
// ratio (target <= 0.15).
// BM_Compressed/site: every file fetched compressed (no earlier version to patch from), the demo content
// (site 0) and script-heavy content (site 1): bytes, full_bytes, ratio; s, plain_s, time_ratio uncapped.
// BM_Capped: the one-script change with nginx sending at most 150 KB/s per connection: s, plain_s,
// time_ratio (target <= 0.2).
// BM_PatchApply: applying the 4 MiB bundle's patch (installed copy read and hashed, result written and
// hashed) against `zstd -d --patch-from` on the same files: mrv_ms, zstd_ms, speed = zstd_ms / mrv_ms
// (target >= 0.8).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/delta_catalogue.h"
#include "bench_process.h"
#include "support/loopback_ports.h"
#include "update/content_check.h"
#include "update/delta_stage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::Exists;
using bench::Run;
using bench::Spawn;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The bench launcher: starts the update at once, answers every dialog, quits once the update is installed.
constexpr const char* kLauncher = R"(LauncherMain = {}
local M = LauncherMain
function M.Start()
    CS.LuaHelper.setResUrl(CS.mrv.Road.Setting("launcher_res_url"))
    local go = CS.Engine.GameObject("AssetbundleUpdater")
    M.updater = go:AddComponent(CS.AssetbundleUpdater)
    M.updater:StartR()
    M.updater:GetTargetVersion("version.txt")
end
function M.GetTargetVersionSuccess(version) M.updater:StartCheckUpdate() end
function M.ShowCheck(title, message, button, answerName) M[answerName] = true end
function M.UpdateFinish(restart)
    print("bench: installed")
    CS.Engine.Application.Quit()
end
function M.OnApplicationPause() end
function M.OnApplicationFocus() end
M.Start()
return M
)";

// A script of about `size` bytes: table rows with varied names and numbers, as game data scripts are.
std::string Script(uint32_t seed, size_t size) {
    static const char* keys[] = {"hp",   "atk",   "def",  "speed", "name",
                                 "icon", "skill", "drop", "level", "exp"};
    std::string s = "local T = {}\n";
    for (int row = 0; s.size() < size; ++row) {
        seed = seed * 1103515245u + 12345u;
        s += "T[" + std::to_string(row) + "] = { ";
        for (int k = 0; k < 5; ++k)
            s +=
                std::string(keys[(seed >> (k * 3)) % 10]) + " = " + std::to_string((seed >> k) % 5000) + ", ";
        s += "}\n";
    }
    return s + "return T\n";
}

std::string Noise(std::mt19937_64& rng, size_t size) {
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

struct Site {
    std::string name;  // launcher_res_url = url + name + "/"
    fs::path package;
};

struct Setup {
    fs::path base, mrv, server, key;
    std::string publicKey;
    std::map<std::string, Site> sites;
    int port = 0;
    pid_t nginx = -1;
    std::string error;

    Setup() {
        mrv = fs::read_symlink("/proc/self/exe").parent_path() / "mrv";
        if (!Exists("/usr/sbin/nginx") || !Exists("/usr/bin/zstd") || !Exists(mrv)) {
            error = "nginx, zstd or mrv missing";
            return;
        }
        std::random_device rd;
        base = fs::temp_directory_path() / ("mrv_bench_delta_" + std::to_string(rd()));
        server = base / "server";
        std::mt19937_64 rng(5);
        // Signed content, as a host takes it by default.
        key = base / "signing.key";
        if (Run({mrv.string(), "keygen", key.string()}) != 0) {
            error = "mrv keygen failed";
            return;
        }
        publicKey = ReadText(key.string() + ".pub");
        while (!publicKey.empty() && (publicKey.back() == '\n' || publicKey.back() == '\r'))
            publicKey.pop_back();

        // One script changed in a 4 MiB bundle of 400 scripts.
        fs::path one = Skeleton("one");
        for (int i = 0; i < 400; ++i)
            WriteText(one / "AssetsPackage/Scripts" / ("s" + std::to_string(i) + ".lua.bytes"),
                      Script(static_cast<uint32_t>(i), 10 * 1024));
        if (!Pack(one, "one", "1.0.0", false)) return;
        std::string changed = Script(200, 10 * 1024);
        changed.insert(changed.rfind("return T"), "T.extra = 1\n");
        WriteText(one / "AssetsPackage/Scripts/s200.lua.bytes", changed);
        if (!Pack(one, "one", "1.0.1", true)) return;
        CopyVersions("one", "cap_one");

        // 5% of the assets: one of the 20 assets of each of 20 bundles, half tables and half binary.
        fs::path assets = Skeleton("assets");
        auto asset = [&](int b, int a) {
            return assets / "AssetsPackage" / ("Pack" + std::to_string(b)) /
                   ("a" + std::to_string(a) + ".bytes");
        };
        for (int b = 0; b < 20; ++b)
            for (int a = 0; a < 20; ++a)
                WriteText(asset(b, a), a % 2 ? Noise(rng, 16 * 1024)
                                             : Script(static_cast<uint32_t>(b * 20 + a), 16 * 1024));
        if (!Pack(assets, "assets", "1.0.0", false)) return;
        for (int b = 0; b < 20; ++b)
            WriteText(asset(b, b % 20), b % 2 ? Noise(rng, 16 * 1024) : Script(9000u + b, 16 * 1024));
        if (!Pack(assets, "assets", "1.0.1", true)) return;

        // Compressed only: a package holding nothing but the launcher, updated to the demo content and to
        // the script bundle above.
        fs::path demo = base / "src" / "demo";
        fs::copy(MRV_SOURCE_DIR "/content/demo", demo, fs::copy_options::recursive);
        WriteText(demo / "AssetsPackage/UIPackages/Login/Launcher/LauncherMain.lua.bytes", kLauncher);
        fs::path bare = Skeleton("bare");
        if (!Pack(bare, "demo", "1.0.0", false) || !Pack(demo, "demo", "1.0.1", true, "demo", 0)) return;
        if (!Pack(bare, "scripts", "1.0.0", false) || !Pack(one, "scripts", "1.0.1", true, "scripts", 0))
            return;

        for (const std::string s : {"one", "cap_one", "assets", "demo", "scripts"}) WithoutCatalogue(s);
        StartNginx();
    }
    ~Setup() {
        if (nginx > 0) {
            kill(nginx, SIGTERM);
            waitpid(nginx, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    fs::path Skeleton(const std::string& name) {
        fs::path src = base / "src" / name;
        WriteText(src / "AssetsPackage/UIPackages/Login/Launcher/LauncherMain.lua.bytes", kLauncher);
        WriteText(src / "AssetsPackage/MapA/GameMain.lua.bytes", "GameMain = {} return GameMain\n");
        std::string rules =
            R"({"folder": "MapA", "mode": "single"}, {"folder": "UIPackages/Login", "mode": "single"}, {"folder": "Scripts", "mode": "single"})";
        for (int b = 0; b < 20; ++b)
            rules += R"(, {"folder": "Pack)" + std::to_string(b) + R"(", "mode": "single"})";
        WriteText(src / "pack.json", "{\"rules\": [" + rules + "], \"version_file\": \"version.txt\"}");
        return src;
    }

    // Packs `src` for `site`; 1.0.0 also makes the site's package (under the name `packageOf`).
    bool Pack(const fs::path& src, const std::string& site, const std::string& version, bool previous,
              const std::string& packageOf = "", int keep = 3) {
        fs::path out = server / site / "Android";
        fs::path package = base / "package" / (packageOf.empty() ? site : packageOf) / version;
        std::vector<std::string> args = {mrv.string(),     "pack",           src.string(), "--package",
                                         package.string(), "--server",       out.string(), "--version",
                                         version,          "--package-name", "Test",       "--quiet",
                                         "--sign-key",     key.string()};
        if (previous) {
            args.insert(args.end(), {"--previous", out.string(), "--keep", std::to_string(keep)});
        }
        if (Run(args, (base / "pack.log").string()) != 0) {
            error = "mrv pack failed: " + ReadText(base / "pack.log");
            return false;
        }
        if (version == "1.0.0") sites[site].package = package;
        sites[site].name = site;
        return true;
    }

    // The same version folders under another site (hard links).
    void CopyVersions(const std::string& from, const std::string& to) {
        fs::path dst = server / to / "Android";
        fs::remove_all(dst);
        fs::create_directories(dst);
        fs::copy(server / from / "Android", dst,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        sites[to].package = sites[from].package;
    }

    // "<site>_plain": the site's folders without the catalogue and its forms.
    void WithoutCatalogue(const std::string& site) {
        std::string plain = site + "_plain";
        CopyVersions(site, plain);
        for (const auto& e : fs::recursive_directory_iterator(server / plain))
            if (e.path().filename().string().find('~') != std::string::npos) fs::remove(e.path());
        sites[plain].name = plain;
    }

    void StartNginx() {
        std::string prefix = (base / "nginx").string();
        fs::create_directories(base / "nginx" / "logs");
        port = mrv::loopback::FreePort();
        std::ofstream(prefix + "/nginx.conf")
            << "daemon off;\nmaster_process off;\nworker_processes 1;\nerror_log " << prefix
            << "/logs/error.log;\npid " << prefix << "/nginx.pid;\nevents { worker_connections 1024; }\n"
            << "http {\n  sendfile on;\n  log_format sent '$request_uri $status $body_bytes_sent';\n"
            << "  access_log " << prefix << "/logs/sent.log sent;\n"
            << "  client_body_temp_path " << prefix << "/tb;\n  proxy_temp_path " << prefix << "/tp;\n"
            << "  fastcgi_temp_path " << prefix << "/tf;\n  uwsgi_temp_path " << prefix << "/tu;\n"
            << "  scgi_temp_path " << prefix << "/ts;\n  server {\n    listen 127.0.0.1:" << port << ";\n"
            << "    root " << server.string() << ";\n    location / { }\n"
            << "    location ~ ^/cap_ { limit_rate 150k; }\n  }\n}\n";
        nginx = Spawn({"/usr/sbin/nginx", "-c", prefix + "/nginx.conf", "-p", prefix});
        for (int i = 0; i < 500 && !mrv::loopback::Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!mrv::loopback::Accepts(port)) error = "nginx did not start";
        for (const auto& [name, s] : sites)
            WriteText(base / ("settings_" + name + ".json"),
                      "{ \"launcher_res_url\": \"http://127.0.0.1:" + std::to_string(port) + "/" + name +
                          "/\", \"res_map_public_key\": \"" + publicKey + "\" }");
    }
};

Setup& Shared() {
    static Setup s;
    return s;
}

// What nginx sent for one update: by request path below the version folder.
struct Sent {
    std::map<std::string, uint64_t> bytes;
    uint64_t Files() const {  // every file but the catalogues
        uint64_t n = 0;
        for (const auto& [name, b] : bytes)
            if (name.rfind("res_map", 0) != 0 && name != "assetbundls_size.bytes") n += b;
        return n;
    }
    uint64_t Of(const std::string& prefix) const {
        uint64_t n = 0;
        for (const auto& [name, b] : bytes)
            if (name.rfind(prefix, 0) == 0) n += b;
        return n;
    }
};

struct Result {
    double seconds = 0;
    bool installed = false;
    Sent sent;
};

// `mrv run` of a site's package on a fresh data folder, until the update is installed.
Result Update(Setup& s, const std::string& site) {
    fs::path data = s.base / "out" / "data";
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data);
    fs::path sentLog = s.base / "nginx" / "logs" / "sent.log";
    const size_t before = ReadText(sentLog).size();
    fs::path log = s.base / "out" / "mrv.log";
    std::string packageSite = site.substr(0, site.find("_plain"));
    auto t0 = Clock::now();
    Run({s.mrv.string(), "--settings", (s.base / ("settings_" + site + ".json")).string(), "run", "--package",
         s.sites[packageSite].package.string(), "--data", data.string(), "--uncapped"},
        log.string());
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.installed = ReadText(log).find("bench: installed") != std::string::npos;
    // nginx logs a request once it has sent the answer: give the last line a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::istringstream in(ReadText(sentLog).substr(before));
    std::string uri, status;
    uint64_t bytes = 0;
    const std::string folder = "/" + site + "/Android/v1.0.1/";
    while (in >> uri >> status >> bytes)
        if (uri.rfind(folder, 0) == 0) r.sent.bytes[uri.substr(folder.size())] += bytes;
    return r;
}

bool Ready(benchmark::State& state, Setup& s) {
    if (s.error.empty()) return true;
    state.SkipWithError(s.error.c_str());
    return false;
}

void BM_OneScript(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s)) return;
    const std::string bundle = AssetBundleUtility::ConvertAssetBundleMd5Name("scripts.assetbundle");
    Result delta, plain;
    for (auto _ : state) {
        delta = Update(s, "one");
        plain = Update(s, "one_plain");
        if (!delta.installed || !plain.installed) return state.SkipWithError("the update did not finish");
        state.SetIterationTime(delta.seconds);
    }
    state.counters["bundle_bytes"] = static_cast<double>(delta.sent.Of(bundle));
    state.counters["full_bytes"] = static_cast<double>(plain.sent.Of(bundle));
    state.counters["ratio"] =
        static_cast<double>(delta.sent.Of(bundle)) / static_cast<double>(plain.sent.Of(bundle));
    state.counters["catalogue_bytes"] = static_cast<double>(delta.sent.Of(mrv::kDeltaCatalogueName));
    state.counters["all_bytes"] = static_cast<double>(delta.sent.Files());
    state.counters["all_full_bytes"] = static_cast<double>(plain.sent.Files());
}

void BM_Assets(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s)) return;
    Result delta, plain;
    for (auto _ : state) {
        delta = Update(s, "assets");
        plain = Update(s, "assets_plain");
        if (!delta.installed || !plain.installed) return state.SkipWithError("the update did not finish");
        state.SetIterationTime(delta.seconds);
    }
    state.counters["bytes"] = static_cast<double>(delta.sent.Files());
    state.counters["full_bytes"] = static_cast<double>(plain.sent.Files());
    state.counters["ratio"] =
        static_cast<double>(delta.sent.Files()) / static_cast<double>(plain.sent.Files());
}

void BM_Compressed(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s)) return;
    const std::string site = state.range(0) == 0 ? "demo" : "scripts";
    Result delta, plain;
    for (auto _ : state) {
        delta = Update(s, site);
        plain = Update(s, site + "_plain");
        if (!delta.installed || !plain.installed) return state.SkipWithError("the update did not finish");
        state.SetIterationTime(delta.seconds);
    }
    state.counters["bytes"] = static_cast<double>(delta.sent.Files());
    state.counters["full_bytes"] = static_cast<double>(plain.sent.Files());
    state.counters["ratio"] =
        static_cast<double>(delta.sent.Files()) / static_cast<double>(plain.sent.Files());
    state.counters["s"] = delta.seconds;
    state.counters["plain_s"] = plain.seconds;
    state.counters["time_ratio"] = delta.seconds / plain.seconds;
}

void BM_Capped(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s)) return;
    Result delta, plain;
    for (auto _ : state) {
        delta = Update(s, "cap_one");
        plain = Update(s, "cap_one_plain");
        if (!delta.installed || !plain.installed) return state.SkipWithError("the update did not finish");
        state.SetIterationTime(delta.seconds);
    }
    state.counters["s"] = delta.seconds;
    state.counters["plain_s"] = plain.seconds;
    state.counters["time_ratio"] = delta.seconds / plain.seconds;
}

void BM_PatchApply(benchmark::State& state) {
    Setup& s = Shared();
    if (!Ready(state, s)) return;
    const std::string bundle = AssetBundleUtility::ConvertAssetBundleMd5Name("scripts.assetbundle");
    const fs::path from = s.server / "one" / "Android" / "v1.0.0" / bundle;
    const fs::path to = s.server / "one" / "Android" / "v1.0.1" / bundle;
    std::ifstream catIn(to.parent_path() / mrv::kDeltaCatalogueName, std::ios::binary);
    mrv::DeltaCatalogue c;
    mrv::ReadDeltaCatalogue(ReadText(to.parent_path() / mrv::kDeltaCatalogueName), c);
    const mrv::DeltaEntry* e = c.Find(bundle);
    if (!e || e->patches.empty()) return state.SkipWithError("no patch for the script bundle");
    const fs::path patchFile = to.parent_path() / mrv::PatchFormName(bundle, e->patches[0].baseMd5);
    std::string p = ReadText(patchFile);
    const std::vector<uint8_t> patch(p.begin(), p.end());
    const std::string out = (s.base / "out" / "patched").string();
    constexpr int kRounds = 20;
    double mine = 0, cli = 0;
    for (auto _ : state) {
        // Interleaved, so both see the same state of the machine.
        for (int i = 0; i < kRounds; ++i) {
            auto t0 = Clock::now();
            auto bad = mrv::ApplyPatchFile(from.string(), e->patches[0].baseMd5, patch, out,
                                           static_cast<uint64_t>(e->size), e->md5);
            mine += std::chrono::duration<double>(Clock::now() - t0).count();
            if (bad) return state.SkipWithError(bad->c_str());
            t0 = Clock::now();
            if (Run({"/usr/bin/zstd", "-q", "-f", "-d", "--patch-from=" + from.string(), patchFile.string(),
                     "-o", out + ".cli"}) != 0)
                return state.SkipWithError("zstd -d --patch-from failed");
            cli += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        state.SetIterationTime(mine);
    }
    state.counters["mrv_ms"] = mine * 1000 / kRounds;
    state.counters["zstd_ms"] = cli * 1000 / kRounds;
    state.counters["speed"] = cli / mine;
    state.counters["MB"] = static_cast<double>(e->size) / (1 << 20);
}

BENCHMARK(BM_OneScript)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assets)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compressed)
    ->ArgNames({"site"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capped)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchApply)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
