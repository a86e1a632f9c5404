// Foreground update end to end, as an installing player meets it: `mrv run` from process start until the new
// version is installed (the launcher quits once the updater reports the finish), against
// `curl --parallel --parallel-max 15` fetching the same changed files from the same nginx on loopback. Each
// pair starts on fresh folders, the previous pair's deleted first (as a reinstall finds the disk), and the
// two sides of a pair run back to back. Skipped without nginx or curl. The files live under the temporary
// folder: TMPDIR=/dev/shm measures on tmpfs.
//
// BM_Update (2,000 files of 16 KiB and 20 of 4 MiB, uncapped and at 60 fps): mrv_s / curl_s wall seconds,
// ratio = mrv_s / curl_s, mrv_cpu_s / curl_cpu_s the CPU of each process, cpu_ratio, first_request_frame the
// frame in which the launcher sent its first request (frames counted from 1), frames the frames of the run,
// passes_s the download passes alone (the updater's "Update use" line: from the prompt's answer until every
// file is durable), curl_sync_s how long a `sync` right after curl takes (curl leaves its files unsynced).
// BM_PerFile (500, 2,000 and 8,000 files of 16 KiB, uncapped): us_N / curl_us_N microseconds per file beyond
// the time of a run with nothing to fetch,
// flat = us_8000 / us_500 (curl_flat the same for curl). BM_Resume: one 4 MiB file served at 150 KB/s, the
// host killed (SIGKILL) 10 times at random points of the body and then let finish: fetched = bytes the
// server sent in all divided by the body's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "assetbundles/res_map.h"
#include "bench_process.h"
#include "support/loopback_ports.h"
#include "update/content_check.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::Exists;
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

using mrv::loopback::Accepts;
using mrv::loopback::FreePort;

// The launcher of the benchmark's game: the starter game's (it prints the status text whenever it changes),
// except that it notes the frame of its first request and quits once the update is installed.
constexpr const char* kLauncher = R"(LauncherMain = {}
local M = LauncherMain
function M.Start()
    CS.LuaHelper.setResUrl(CS.mrv.Road.Setting("launcher_res_url"))
    print("bench: first request in frame " .. CS.Engine.Time.frameCount)
    local go = CS.Engine.GameObject("AssetbundleUpdater")
    M.updater = go:AddComponent(CS.AssetbundleUpdater)
    M.updater:SetDeleSetText(function(text)
        if text ~= M.lastText then
            M.lastText = text
            print("launcher: " .. text)
        end
    end)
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

struct Version {
    std::string site;  // the server folder: launcher_res_url = url + site + "/"
    std::vector<std::string> names;
    uint64_t bytes = 0;
};

// The package (version 1.0.0), nginx serving one site per list of changed files (each publishing version
// 1.0.1), and the settings files pointing the host at each.
struct Setup {
    fs::path base, mrv, package;
    std::unordered_map<std::string, Version> sites;
    int port = 0;
    pid_t nginx = -1;
    std::string error;

    Setup() {
        mrv = fs::read_symlink("/proc/self/exe").parent_path() / "mrv";
        if (!Exists("/usr/sbin/nginx") || !Exists("/usr/bin/curl") || !Exists(mrv)) {
            error = "nginx, curl or mrv missing";
            return;
        }
        std::random_device rd;
        base = fs::temp_directory_path() / ("mrv_bench_update_" + std::to_string(rd()));
        fs::path src = base / "src";
        WriteText(src / "AssetsPackage/UIPackages/Login/Launcher/LauncherMain.lua.bytes", kLauncher);
        WriteText(src / "AssetsPackage/MapA/GameMain.lua.bytes", "GameMain = {} return GameMain\n");
        WriteText(src / "pack.json",
                  R"({"rules": [{"folder": "MapA", "mode": "single"},
                      {"folder": "UIPackages/Login", "mode": "single"}], "version_file": "version.txt"})");
        package = base / "package";
        fs::path packed = base / "packed" / "Android";
        int rc = RunQuiet({mrv.string(), "pack", src.string(), "--package", package.string(), "--server",
                           packed.string(), "--version", "1.0.0", "--package-name", "Test", "--quiet"});
        if (rc != 0) {
            error = "mrv pack failed";
            return;
        }
        MakeFiles();
        addSite("mixed", 2000, 20, packed);
        addSite("resume", 0, 1, packed);
        for (int n : {0, 500, 2000, 8000}) addSite("n" + std::to_string(n), n, 0, packed);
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

    static int RunQuiet(std::vector<std::string> args) {
        pid_t pid = Spawn(std::move(args));
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    struct File {
        std::string md5;
        size_t size;
    };
    std::unordered_map<std::string, File> files;

    void MakeFiles() {
        fs::path pool = base / "pool";
        fs::create_directories(pool);
        std::mt19937_64 rng(11);
        auto make = [&](const std::string& name, size_t size) {
            std::vector<uint64_t> words(size / 8);
            for (auto& w : words) w = rng();
            const auto* data = reinterpret_cast<const uint8_t*>(words.data());
            std::ofstream(pool / name, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
            files[name] = File{mrv::Md5Hex(std::vector<uint8_t>(data, data + size)), size};
        };
        for (int i = 0; i < 8000; ++i) make("s" + std::to_string(i) + ".assetbundle", 16 * 1024);
        for (int i = 0; i < 20; ++i) make("l" + std::to_string(i) + ".assetbundle", 4 * 1024 * 1024);
    }

    // Version 1.0.1 of a site: the packed 1.0.0 content plus the changed files.
    void addSite(const std::string& site, int small, int large, const fs::path& packed) {
        Version v;
        v.site = site;
        for (int i = 0; i < small; ++i) v.names.push_back("s" + std::to_string(i) + ".assetbundle");
        for (int i = 0; i < large; ++i) v.names.push_back("l" + std::to_string(i) + ".assetbundle");
        fs::path root = base / "server" / site / "Android";
        fs::path dir = root / "v1.0.1";
        fs::create_directories(dir);
        mrv::ResMap map;
        mrv::ReadResMap(ReadText(packed / "v1.0.0" / "res_map.txt"), map);
        for (const auto& e : fs::directory_iterator(packed / "v1.0.0"))
            if (e.path().filename() != "res_map.txt")
                fs::create_hard_link(e.path(), dir / e.path().filename());
        for (const auto& n : v.names) {
            fs::create_hard_link(base / "pool" / n, dir / n);
            const File& f = files[n];
            map.Add(DownloadItem(n, f.md5, static_cast<int32_t>(f.size), 0));
            v.bytes += f.size;
        }
        WriteText(dir / "res_map.txt", mrv::WriteResMap(map));
        WriteText(root / "version.txt", "1.0.1");
        sites[site] = std::move(v);
    }

    void StartNginx() {
        std::string prefix = (base / "nginx").string();
        fs::create_directories(base / "nginx" / "logs");
        port = FreePort();
        // The resume site is served at 150 KB/s per connection and logs what it sent.
        std::ofstream(prefix + "/nginx.conf")
            << "daemon off;\nmaster_process off;\nworker_processes 1;\nerror_log " << prefix
            << "/logs/error.log;\npid " << prefix << "/nginx.pid;\nevents { worker_connections 1024; }\n"
            << "http {\n  access_log off;\n  sendfile on;\n  keepalive_requests 100000;\n"
            << "  log_format sent '$request_uri $status $body_bytes_sent';\n"
            << "  client_body_temp_path " << prefix << "/tb;\n  proxy_temp_path " << prefix << "/tp;\n"
            << "  fastcgi_temp_path " << prefix << "/tf;\n  uwsgi_temp_path " << prefix << "/tu;\n"
            << "  scgi_temp_path " << prefix << "/ts;\n  server {\n    listen 127.0.0.1:" << port << ";\n"
            << "    root " << (base / "server").string() << ";\n    location / { }\n"
            << "    location /resume/ { limit_rate 150k; access_log " << prefix
            << "/logs/resume.log sent; }\n"
            << "  }\n}\n";
        nginx = Spawn({"/usr/sbin/nginx", "-c", prefix + "/nginx.conf", "-p", prefix});
        for (int i = 0; i < 500 && !Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Accepts(port)) error = "nginx did not start";
        for (const auto& [site, v] : sites) {
            std::ofstream list(base / ("curl_" + site + ".txt"));
            for (const auto& n : v.names)
                list << "url = \"" << url() << site << "/Android/v1.0.1/" << n << "\"\noutput = \"" << n
                     << "\"\n";
            // The maps written here are not signed (every file is still checked against its line).
            WriteText(base / ("settings_" + site + ".json"), "{ \"launcher_res_url\": \"" + url() + site +
                                                                 "/\", \"allow_unsigned_content\": true }");
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

Setup& Shared() {
    static Setup s;
    return s;
}

struct Timing {
    double wall = 0, cpu = 0;
    int status = -1;
    double sync = 0;  // curl: the time `sync` takes after it (what making its files durable would cost)
};

Timing Wait(pid_t pid, Clock::time_point t0) {
    rusage ru{};
    Timing t;
    wait4(pid, &t.status, 0, &ru);
    t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    t.cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return t;
}

// A pair's folders: the previous pair's outputs go first, then everything dirty is written back, so neither
// side pays for the other's pages.
fs::path FreshFolder(Setup& s, const char* side) {
    std::error_code ec;
    fs::path dir = s.base / "out" / side;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    ::sync();
    return dir;
}

Timing RunCurl(Setup& s, const std::string& site) {
    fs::path out = FreshFolder(s, "curl");
    auto t0 = Clock::now();
    pid_t pid =
        Spawn({"/usr/bin/curl", "--silent", "--no-progress-meter", "--parallel", "--parallel-max", "15",
               "--output-dir", out.string(), "-K", (s.base / ("curl_" + site + ".txt")).string()});
    Timing t = Wait(pid, t0);
    auto s0 = Clock::now();
    ::sync();
    t.sync = std::chrono::duration<double>(Clock::now() - s0).count();
    return t;
}

struct MrvRun {
    Timing t;
    int firstRequestFrame = -1, frames = -1;
    int updateMs = -1;  // the download passes, from the updater's own timing line
    bool installed = false;
};

// `mrv run` on a fresh data folder; fps 0 = uncapped.
MrvRun RunMrv(Setup& s, const std::string& site, double fps, fs::path* dataOut = nullptr, bool fresh = true,
              std::chrono::milliseconds killAfter = {}) {
    fs::path data = s.base / "out" / "mrv" / "data";
    if (fresh) data = FreshFolder(s, "mrv") / "data";
    fs::path log = s.base / "out" / "mrv.log";
    std::vector<std::string> args = {
        s.mrv.string(), "--settings", (s.base / ("settings_" + site + ".json")).string(),
        "run",          "--package",  s.package.string(),
        "--data",       data.string()};
    if (fps > 0) {
        args.push_back("--fps");
        args.push_back(std::to_string(fps));
    } else {
        args.push_back("--uncapped");
    }
    auto t0 = Clock::now();
    pid_t pid = Spawn(args, log.string());
    if (killAfter.count() > 0) {
        std::this_thread::sleep_for(killAfter);
        kill(pid, SIGKILL);
    }
    MrvRun r;
    r.t = Wait(pid, t0);
    std::string text = ReadText(log);
    auto number = [&](const std::string& key) {
        auto at = text.find(key);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
    };
    r.firstRequestFrame = number("bench: first request in frame ");
    r.updateMs = number("Update use ");
    if (auto at = text.find(" frames in "); at != std::string::npos) {
        auto line = text.rfind("mrv run: ", at);
        if (line != std::string::npos) r.frames = std::atoi(text.c_str() + line + 9);
    }
    r.installed = text.find("bench: installed") != std::string::npos;
    if (dataOut) *dataOut = data;
    return r;
}

// Args: frames per second (0 = uncapped).
void BM_Update(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double fps = static_cast<double>(state.range(0));
    Timing curlT;
    MrvRun m;
    for (auto _ : state) {
        curlT = RunCurl(s, "mixed");
        m = RunMrv(s, "mixed", fps);
        if (!m.installed) {
            state.SkipWithError("the update did not finish");
            return;
        }
        state.SetIterationTime(m.t.wall);
    }
    state.counters["mrv_s"] = m.t.wall;
    state.counters["curl_s"] = curlT.wall;
    state.counters["ratio"] = m.t.wall / curlT.wall;
    state.counters["mrv_cpu_s"] = m.t.cpu;
    state.counters["curl_cpu_s"] = curlT.cpu;
    state.counters["cpu_ratio"] = m.t.cpu / curlT.cpu;
    state.counters["MB"] = static_cast<double>(s.sites["mixed"].bytes) / (1 << 20);
    state.counters["first_request_frame"] = m.firstRequestFrame;
    state.counters["frames"] = m.frames;
    state.counters["passes_s"] = m.updateMs / 1000.0;
    state.counters["curl_sync_s"] = curlT.sync;
}

void BM_PerFile(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const int counts[] = {500, 2000, 8000};
    double us[3] = {}, curlUs[3] = {};
    for (auto _ : state) {
        // The fixed cost (boot, catalogues, finish) is that of a run with nothing to fetch.
        Timing c0 = RunCurl(s, "n0");
        MrvRun m0 = RunMrv(s, "n0", 0);
        double total = m0.t.wall;
        for (int i = 0; i < 3; ++i) {
            std::string site = "n" + std::to_string(counts[i]);
            Timing c = RunCurl(s, site);
            MrvRun m = RunMrv(s, site, 0);
            if (!m.installed) {
                state.SkipWithError("the update did not finish");
                return;
            }
            us[i] = (m.t.wall - m0.t.wall) * 1e6 / counts[i];
            curlUs[i] = (c.wall - c0.wall) * 1e6 / counts[i];
            total += m.t.wall;
        }
        state.SetIterationTime(total);
    }
    for (int i = 0; i < 3; ++i) {
        state.counters["us_" + std::to_string(counts[i])] = us[i];
        state.counters["curl_us_" + std::to_string(counts[i])] = curlUs[i];
    }
    state.counters["flat"] = us[2] / us[0];
    state.counters["curl_flat"] = curlUs[2] / curlUs[0];
}

// Bytes nginx sent for `uri` according to its log.
uint64_t SentBytes(Setup& s, const std::string& uri) {
    std::istringstream in(ReadText(s.base / "nginx" / "logs" / "resume.log"));
    std::string u, status;
    uint64_t bytes = 0, total = 0;
    while (in >> u >> status >> bytes)
        if (u == uri) total += bytes;
    return total;
}

void BM_Resume(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::string uri = "/resume/Android/v1.0.1/l0.assetbundle";
    const double body = static_cast<double>(s.files["l0.assetbundle"].size);
    std::mt19937 rng(7);
    // 4 MiB at 150 KB/s is about 28 s: kills 1 to 3.5 s into each run land inside the body.
    std::uniform_int_distribution<int> when(1000, 3500);
    double fetched = 0;
    int runs = 0;
    for (auto _ : state) {
        uint64_t before = SentBytes(s, uri);
        auto t0 = Clock::now();
        RunMrv(s, "resume", 60, nullptr, true, std::chrono::milliseconds(when(rng)));
        for (int k = 1; k < 10; ++k)
            RunMrv(s, "resume", 60, nullptr, false, std::chrono::milliseconds(when(rng)));
        MrvRun last;
        for (runs = 11; !(last = RunMrv(s, "resume", 60, nullptr, false)).installed && runs < 40; ++runs) {
        }
        if (!last.installed) {
            state.SkipWithError("the update did not finish");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        // nginx writes its log line when a connection's request ends; a killed client's shows at once.
        fetched = static_cast<double>(SentBytes(s, uri) - before) / body;
    }
    state.counters["fetched"] = fetched;
    state.counters["runs"] = runs;
}

BENCHMARK(BM_Update)
    ->ArgNames({"fps"})
    ->Arg(0)
    ->Arg(60)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PerFile)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Resume)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
