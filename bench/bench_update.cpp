// Foreground update throughput: 2,000 files of 16 KiB and 20 files of 4 MiB fetched from nginx on loopback by
// the updater, with the frame loop uncapped and at 60 frames per second, against
// `curl --parallel --parallel-max 15` fetching the same list in the same run. Also the price of the size and
// MD5 check of every file (the same update with the check off). Skipped without nginx or curl.
//
// Counters: mrv_s / curl_s wall seconds, ratio = mrv_s / curl_s, mrv_cpu_s (this process: main and network
// threads) and curl_cpu_s (the curl process).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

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

// The update-server folder, nginx serving it, and the curl list of the same files.
struct Setup {
    fs::path base;
    std::vector<std::string> names;
    uint64_t bytes = 0;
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
        fs::path v = base / "server" / "v1.0.1";
        fs::create_directories(v);
        fs::create_directories(base / "nginx" / "logs");
        std::mt19937_64 rng(11);
        mrv::ResMap map;
        auto make = [&](const std::string& name, size_t size) {
            std::vector<uint8_t> data(size);
            for (auto& b : data) b = static_cast<uint8_t>(rng());
            std::ofstream(v / name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), size);
            map.Add(DownloadItem(name, mrv::Md5Hex(data), static_cast<int32_t>(size), 0));
            names.push_back(name);
            bytes += size;
        };
        for (int i = 0; i < 2000; ++i) make("s" + std::to_string(i) + ".assetbundle", 16 * 1024);
        for (int i = 0; i < 20; ++i) make("l" + std::to_string(i) + ".assetbundle", 4 * 1024 * 1024);
        std::ofstream(v / "res_map.txt") << mrv::WriteResMap(map);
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
        std::ofstream list(base / "curl.txt");
        for (const auto& n : names)
            list << "url = \"" << url() << "v1.0.1/" << n << "\"\noutput = \""
                 << (base / "curl_out" / n).string() << "\"\n";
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
};

Setup& Shared() {
    static Setup s;
    return s;
}

struct Timing {
    double wall = 0, cpu = 0;
};

Timing RunCurl(Setup& s) {
    std::error_code ec;
    fs::remove_all(s.base / "curl_out", ec);
    fs::create_directories(s.base / "curl_out");
    auto t0 = Clock::now();
    pid_t pid = Spawn({"/usr/bin/curl", "--silent", "--no-progress-meter", "--parallel", "--parallel-max",
                       "15", "-K", (s.base / "curl.txt").string()});
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    Timing t;
    t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    t.cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return t;
}

Timing RunUpdater(Setup& s, double fps, bool verify, bool* ok) {
    fs::path data = s.base / "data";
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data);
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
    u->setServerResVersion("1.0.1");
    world.AddFrameHook(engine::FramePhase::EndOfFrame, [&] {
        if (lua.Global().GetPath("LauncherMain.done").Valid()) world.Quit();
    });
    double cpu0 = CpuSeconds(RUSAGE_SELF);
    auto t0 = Clock::now();
    u->StartCheckUpdate();
    world.Run(-1, fps > 0 ? fps : 60, fps <= 0);
    Timing t;
    t.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    t.cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    *ok = static_cast<int>(u->DownLoadedList.size()) == static_cast<int>(s.names.size());
    return t;
}

// Args: frames per second (0 = uncapped), check on (1) or off (0).
void BM_Update(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double fps = static_cast<double>(state.range(0));
    bool verify = state.range(1) != 0;
    Timing mrvT, curlT;
    for (auto _ : state) {
        curlT = RunCurl(s);
        bool ok = false;
        mrvT = RunUpdater(s, fps, verify, &ok);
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
    state.counters["MB"] = static_cast<double>(s.bytes) / (1 << 20);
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

}  // namespace

BENCHMARK_MAIN();
