// Foreground update throughput: 2,000 files of 16 KiB and 20 files of 4 MiB fetched from nginx on loopback by
// the updater, with the frame loop uncapped and at 60 frames per second, against
// `curl --parallel --parallel-max 15` fetching the same list in the same run. Also the price of the size and
// MD5 check of every file (the same update with the check off), and the cost per file of 500, 2,000 and
// 8,000 files of 16 KiB (flat when the per-file work does not grow with the list). Skipped without nginx or
// curl. The files live under the temporary folder: TMPDIR=/dev/shm measures on tmpfs.
//
// Counters: mrv_s / curl_s wall seconds, ratio = mrv_s / curl_s, mrv_cpu_s (this process: main, network and
// sync threads) and curl_cpu_s (the curl process), cpu_ratio = mrv_cpu_s / curl_cpu_s, mrv_fetched_s until
// every file was fetched and moved into place (what follows: the last batch made durable, the record, the
// finish), main_cpu_s the main thread's CPU and net_cpu_s that of the busiest other thread (the network
// thread). The per-file run: us_N / curl_us_N microseconds per file for N files, flat = us_8000 / us_500
// (curl_flat the same for curl).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <unordered_map>

#include "assetbundles/res_map.h"
#include "binding/convert.h"
#include "binding/lua_env.h"
#include "binding/lua_ref.h"
#include "core/setting.h"
#include "engine/application.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/web_poll.h"
#include "engine/world.h"
#include "support/loopback_ports.h"
#include "update/assetbundle_updater.h"
#include "update/content_check.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of every thread of this process so far (tid -> seconds), from the scheduler's own account.
std::map<std::string, double> ThreadCpu() {
    std::map<std::string, double> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(e.path() / "schedstat");
        double ns = 0;
        if (in >> ns) out[e.path().filename().string()] = ns / 1e9;
    }
    return out;
}

bool Exists(const char* p) {
    return access(p, X_OK) == 0;
}

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

using mrv::loopback::Accepts;
using mrv::loopback::FreePort;

// One version folder on the server: its files (hard links into the shared pool), its resource map and the
// curl list of the same files.
struct Version {
    std::string name;  // "1.0.1"
    std::vector<std::string> names;
    uint64_t bytes = 0;
};

// The update-server folder, nginx serving it, and the versions: "1.0.1" the mixed list, "1.0.N" the first N
// small files.
struct Setup {
    static constexpr int kPool = 8000;
    fs::path base;
    std::vector<Version> versions;
    int port = 0;
    pid_t nginx = -1;
    std::string error;

    Setup() {
        if (!Exists("/usr/sbin/nginx") || !Exists("/usr/bin/curl")) {
            error = "nginx or curl missing";
            return;
        }
        std::random_device rd;
        base = fs::temp_directory_path() / ("mrv_bench_update_" + std::to_string(rd()));
        fs::path pool = base / "pool";
        fs::create_directories(pool);
        fs::create_directories(base / "nginx" / "logs");
        std::mt19937_64 rng(11);
        struct File {
            std::string md5;
            size_t size;
        };
        std::unordered_map<std::string, File> files;
        auto make = [&](const std::string& name, size_t size) {
            std::vector<uint64_t> words(size / 8);
            for (auto& w : words) w = rng();
            const auto* data = reinterpret_cast<const uint8_t*>(words.data());
            std::ofstream(pool / name, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
            files[name] = File{mrv::Md5Hex(std::vector<uint8_t>(data, data + size)), size};
        };
        for (int i = 0; i < kPool; ++i) make("s" + std::to_string(i) + ".assetbundle", 16 * 1024);
        for (int i = 0; i < 20; ++i) make("l" + std::to_string(i) + ".assetbundle", 4 * 1024 * 1024);
        auto addVersion = [&](const std::string& name, int small, int large) {
            Version v;
            v.name = name;
            for (int i = 0; i < small; ++i) v.names.push_back("s" + std::to_string(i) + ".assetbundle");
            for (int i = 0; i < large; ++i) v.names.push_back("l" + std::to_string(i) + ".assetbundle");
            fs::path dir = base / "server" / ("v" + name);
            fs::create_directories(dir);
            mrv::ResMap map;
            for (const auto& n : v.names) {
                fs::create_hard_link(pool / n, dir / n);
                const File& f = files[n];
                map.Add(DownloadItem(n, f.md5, static_cast<int32_t>(f.size), 0));
                v.bytes += f.size;
            }
            std::ofstream(dir / "res_map.txt") << mrv::WriteResMap(map);
            versions.push_back(std::move(v));
        };
        addVersion("1.0.1", 2000, 20);
        for (int n : {500, 2000, 8000}) addVersion("1.0." + std::to_string(n), n, 0);
        std::string prefix = (base / "nginx").string();
        port = FreePort();
        std::ofstream(prefix + "/nginx.conf")
            << "daemon off;\nmaster_process off;\nworker_processes 1;\nerror_log " << prefix
            << "/logs/error.log;\n"
            << "pid " << prefix
            << "/nginx.pid;\nevents { worker_connections 1024; }\nhttp {\n  access_log off;\n"
            << "  sendfile on;\n  keepalive_requests 100000;\n  client_body_temp_path " << prefix << "/tb;\n"
            << "  proxy_temp_path " << prefix << "/tp;\n  fastcgi_temp_path " << prefix << "/tf;\n"
            << "  uwsgi_temp_path " << prefix << "/tu;\n  scgi_temp_path " << prefix << "/ts;\n"
            << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << (base / "server").string()
            << ";\n    location / { }\n  }\n}\n";
        nginx = Spawn({"/usr/sbin/nginx", "-c", prefix + "/nginx.conf", "-p", prefix});
        for (int i = 0; i < 500 && !Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Accepts(port)) error = "nginx did not start";
        for (const auto& v : versions) {
            std::ofstream list(base / ("curl_" + v.name + ".txt"));
            for (const auto& n : v.names)
                list << "url = \"" << url() << "v" << v.name << "/" << n << "\"\noutput = \"" << n << "\"\n";
        }
    }
    ~Setup() {
        if (nginx > 0) {
            kill(nginx, SIGTERM);
            waitpid(nginx, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    const Version& version(const std::string& name) const {
        for (const auto& v : versions)
            if (v.name == name) return v;
        return versions.front();
    }
};

Setup& Shared() {
    static Setup s;
    return s;
}

struct Timing {
    double wall = 0, cpu = 0;
    double fetched = 0;  // until the frame loop had installed every file (the rest: durable, recorded, done)
    double mainCpu = 0, busiestCpu = 0;  // the main thread, and the busiest other thread (the network thread)
};

// Every run writes into a folder of its own, with nothing of earlier runs left to write back, so neither side
// pays for the other's dirty pages. On a disk the earlier outputs stay until the end: an ext4 without a
// journal skips the inodes of files deleted in the last minutes, and creating files right after deleting
// thousands would measure that scan. tmpfs has no such cost and is memory: there they go at once.
fs::path FreshFolder(Setup& s, const char* side) {
    static int runs = 0;
    struct statfs st {};
    std::error_code ec;
    if (::statfs(s.base.c_str(), &st) == 0 && st.f_type == TMPFS_MAGIC) fs::remove_all(s.base / "out", ec);
    fs::path dir = s.base / "out" / (std::string(side) + std::to_string(++runs));
    fs::create_directories(dir);
    ::sync();
    return dir;
}

Timing RunCurl(Setup& s, const Version& v) {
    fs::path out = FreshFolder(s, "curl");
    auto t0 = Clock::now();
    pid_t pid =
        Spawn({"/usr/bin/curl", "--silent", "--no-progress-meter", "--parallel", "--parallel-max", "15",
               "--output-dir", out.string(), "-K", (s.base / ("curl_" + v.name + ".txt")).string()});
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Timing t;
    t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    t.cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return t;
}

Timing RunUpdater(Setup& s, const Version& v, double fps, bool verify, bool* ok) {
    fs::path data = FreshFolder(s, "mrv");
    engine::Application::SetPersistentDataPath(data.string());
    engine::Debug::SetConsoleOutput(false);
    engine::WorldOptions opt;
    opt.virtualClock = false;
    opt.loadPrefs = false;
    engine::World world(opt);
    world.AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
    binding::LuaEnv lua;
    lua.DoString(
        "LauncherMain = {} function LauncherMain.ShowCheck(a, b, c, g) LauncherMain[g] = true end "
        "function LauncherMain.UpdateFinish(r) LauncherMain.done = true end");
    mrv::ResMap host, local;
    Setting::SERVER_RESOURCE_ADDR = s.url();
    auto u = engine::GameObject::Create("AssetbundleUpdater")->AddComponent<AssetbundleUpdater>();
    u->host.doString = [&](const std::string& st) { lua.DoString(st); };
    u->host.isGlobalSet = [&](const std::string& p) { return lua.Global().GetPath(p).Valid(); };
    u->host.hostResMap = [&]() -> mrv::ResMap& { return host; };
    u->host.localResMap = [&]() -> mrv::ResMap& { return local; };
    u->verifyDownloads = verify;
    u->setServerResVersion(v.name);
    auto threads0 = ThreadCpu();
    double cpu0 = CpuSeconds(RUSAGE_SELF);
    auto t0 = Clock::now();
    Timing t;
    world.AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
        if (t.fetched == 0 && u->totalDownloadCount > 0 && u->needDownloadList.empty() &&
            u->downloadingRequest.empty())
            t.fetched = std::chrono::duration<double>(Clock::now() - t0).count();
        if (lua.Global().GetPath("LauncherMain.done").Valid()) world.Quit();
    });
    u->StartCheckUpdate();
    world.Run(-1, fps > 0 ? fps : 60, fps <= 0);
    t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    t.cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    const std::string self = std::to_string(::getpid());
    for (const auto& [tid, sec] : ThreadCpu()) {
        double used = sec - (threads0.count(tid) ? threads0[tid] : 0);
        if (tid == self)
            t.mainCpu = used;
        else
            t.busiestCpu = std::max(t.busiestCpu, used);
    }
    *ok = u->DownLoadedList.size() == v.names.size();
    return t;
}

// Args: frames per second (0 = uncapped), check on (1) or off (0).
void BM_Update(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const Version& v = s.version("1.0.1");
    double fps = static_cast<double>(state.range(0));
    bool verify = state.range(1) != 0;
    Timing mrvT, curlT;
    for (auto _ : state) {
        curlT = RunCurl(s, v);
        bool ok = false;
        mrvT = RunUpdater(s, v, fps, verify, &ok);
        if (!ok) {
            state.SkipWithError("the update did not fetch every file");
            return;
        }
        state.SetIterationTime(mrvT.wall);
    }
    state.counters["mrv_s"] = mrvT.wall;
    state.counters["curl_s"] = curlT.wall;
    state.counters["ratio"] = mrvT.wall / curlT.wall;
    state.counters["mrv_cpu_s"] = mrvT.cpu;
    state.counters["curl_cpu_s"] = curlT.cpu;
    state.counters["cpu_ratio"] = mrvT.cpu / curlT.cpu;
    state.counters["MB"] = static_cast<double>(v.bytes) / (1 << 20);
    state.counters["mrv_fetched_s"] = mrvT.fetched;
    state.counters["main_cpu_s"] = mrvT.mainCpu;
    state.counters["net_cpu_s"] = mrvT.busiestCpu;
}

// Args: frames per second (0 = uncapped). 500, 2,000 and 8,000 small files in one run.
void BM_PerFile(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double fps = static_cast<double>(state.range(0));
    const int counts[] = {500, 2000, 8000};
    double us[3] = {}, curlUs[3] = {};
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (int i = 0; i < 3; ++i) {
            const Version& v = s.version("1.0." + std::to_string(counts[i]));
            Timing c = RunCurl(s, v);
            bool ok = false;
            Timing m = RunUpdater(s, v, fps, true, &ok);
            if (!ok) {
                state.SkipWithError("the update did not fetch every file");
                return;
            }
            us[i] = m.wall * 1e6 / counts[i];
            curlUs[i] = c.wall * 1e6 / counts[i];
            total += m.wall;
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

BENCHMARK(BM_Update)
    ->ArgNames({"fps", "check"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({60, 1})
    ->Args({60, 0})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PerFile)
    ->ArgNames({"fps"})
    ->Arg(0)
    ->Arg(60)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
