/*
 * Runs two releases of the demo content through a real update cycle and reports how far it got.
 * RunDemoRoad packs both releases with a key made for this run, starts the content and game
 * servers, puts their addresses into BuildSettings, and only then builds the Host that uses them.
 * It steps the host frame by frame until the game starts, the time limit passes or a quit is
 * requested. Progress is read from two places, the notes in RoadLog and a log listener that counts
 * boots. A list of milestones checked after the run turns these into the result.
 */
#include "host/demo_road.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_builder.h"
#include "core/build_settings.h"
#include "engine/audio/audio_output.h"
#include "engine/base/debug.h"
#include "engine/base/string_format.h"
#include "host/demo_shots.h"
#include "host/host.h"
#include "host/road_log.h"
#include "net/demo_game_server.h"
#include "update/content_server.h"
#include "util/signature.h"

namespace fs = std::filesystem;

namespace mrv {
namespace {

constexpr const char* kOldVersion = "1.0.0";
constexpr const char* kNewVersion = "1.0.1";
constexpr const char* kPackageName = "Test";  // the channel kind of this build
// Matched as a prefix of log lines to count boots, so a changed wording of that log line would
// leave the count at 0 and both boot milestones unreached.
constexpr const char* kBootDoneLine = "LuaManager StartHotfix use ";

// A file that cannot be opened gives an empty string, not an error. Callers rely on this: a
// missing pack.json becomes an empty object, and a missing version file leaves its milestone
// unreached.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The error from creating the folders is dropped on purpose: if the folder is not there, the open
// fails and the stream state returns false.
bool WriteText(const fs::path& p, const std::string& text) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The source of release 1.0.1: the demo content with its version module changed (so the script bundle
// changes) and one more bundle that the build flags as background content.
bool MakeUpdateSource(const fs::path& content, const fs::path& dst, std::string& error) {
    std::error_code ec;
    // A caller's work folder may hold the source of an earlier run. Without this, the copy below
    // would fail on the first file that exists, as it has no overwrite option.
    fs::remove_all(dst, ec);
    fs::copy(content, dst, fs::copy_options::recursive, ec);
    if (ec) {
        error = "cannot copy " + content.string() + ": " + ec.message();
        return false;
    }
    WriteText(
        dst / "AssetsPackage/MapA/ContentVersion.lua.bytes",
        "-- The content release this bundle belongs to (the demo's update replaces it).\nreturn \"1.0.1\"\n");
    std::string extra;
    // Each line is 17 fixed characters plus the digits of i, so the 2048 lines come to 34816 +
    // 7082 = 41898 bytes.
    for (int i = 0; i < 2048; ++i) extra += engine::Format("background line {0}\n", i);
    WriteText(dst / "AssetsPackage/Extras/Background.bytes", extra);

    rapidjson::Document doc;
    std::string text = ReadText(dst / "pack.json");
    // A missing, broken or non-object pack.json is replaced by an empty object, because the member
    // calls below need an object. The checks run left to right, so the type is looked at only
    // after a clean parse.
    if (text.empty() || doc.Parse(text.c_str()).HasParseError() || !doc.IsObject()) doc.SetObject();
    auto& a = doc.GetAllocator();
    // AddMember does not look for an existing name, so an old "background" entry would stay beside
    // the new one.
    if (doc.HasMember("background")) doc.RemoveMember("background");
    rapidjson::Value bg(rapidjson::kArrayType);
    // The literal is stored by reference, which is fine as it outlives the document. AddMember
    // then moves bg into the document and leaves it null.
    bg.PushBack("extras.*", a);
    doc.AddMember("background", bg, a);
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
    doc.Accept(w);
    if (!WriteText(dst / "pack.json", sb.GetString())) {
        error = "cannot write " + (dst / "pack.json").string();
        return false;
    }
    return true;
}

// Writes one release to two places: package gets the application's copy and server the tree to be
// served. On failure the reason is in error, filled by BuildPack.
bool Pack(const fs::path& src, const fs::path& package, const fs::path& server, const std::string& version,
          const fs::path& signKey, std::string& error, const std::function<void(const std::string&)>& say) {
    pack::PackOptions o;
    o.source = src;
    o.packageOut = package;
    o.serverOut = server;
    o.version = version;
    o.packageName = kPackageName;
    o.signKey = signKey;
    pack::PackSummary s;
    if (!pack::BuildPack(o, s, error)) return false;
    if (say)
        say(engine::Format("packed {0}: {1} bundles, {2} assets, {3} bytes", version, s.bundles, s.assets,
                           s.outputBytes));
    return true;
}

// The check is a function so that the list can be built first and evaluated later. The lambdas
// capture locals of RunDemoRoad by reference and must not outlive them.
struct Milestone {
    const char* what;
    std::function<bool()> reached;
};

}  // namespace

// A failure before the host exists returns early with ok false, the reason in summary and missing
// left empty. Later failures show up as entries in missing.
DemoResult RunDemoRoad(const DemoOptions& options) {
    DemoResult result;
    auto say = [&](const std::string& line) {
        if (options.say) options.say(line);
    };

    fs::path work = options.workDir;
    bool madeWork = false;
    if (work.empty()) {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and tmpl
        // holds the real path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "mrv-demo-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            result.summary = "cannot make a temporary folder";
            return result;
        }
        work = tmpl;
        madeWork = true;
    }
    say("work folder " + work.string());

    // Content: 1.0.0 into the package, 1.0.1 onto the server (under "Android/", where setResUrl points).
    std::string error;
    fs::path package = work / "package", server = work / "server", data = work / "data";
    fs::path serverTree = server / "Android";
    // The resource maps are signed with a key of this run; the host checks them against its public half.
    auto keys = GenerateSigningKeyPair(&error);
    fs::path signKey = work / "demo_sign_key.pem";
    // keys is tested first, since the write dereferences it.
    if (!keys || !WriteText(signKey, keys->privateKeyPem)) {
        result.summary = "cannot make a signing key: " + error;
        return result;
    }
    fs::permissions(signKey, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // The chain stops at the first step that fails, and error then holds that step's reason. Both
    // releases go into the same server tree, 1.0.0 first, but only the 1.0.0 package folder is
    // given to the host.
    if (!Pack(options.content, package, serverTree, kOldVersion, signKey, error, say) ||
        !MakeUpdateSource(options.content, work / "src-1.0.1", error) ||
        !Pack(work / "src-1.0.1", work / "package-1.0.1", serverTree, kNewVersion, signKey, error, say)) {
        result.summary = "pack failed: " + error;
        return result;
    }

    ContentServer content;
    content.SetRequestLog([&](const std::string& line) { say("http " + line); });
    if (!content.Start(server.string(), 0)) {
        result.summary = "cannot serve " + server.string();
        return result;
    }
    DemoServerOptions gso;
    gso.updates = 20;
    gso.log = [&](const std::string& line) { say("game server " + line); };
    DemoGameServer game(gso);
    std::string gameError;
    // A game server that does not start is not fatal: the road goes on with an empty
    // demo_game_port.
    bool gameUp = game.Start(&gameError);
    if (!gameUp) say("game server not started: " + gameError);
    say("update server " + content.baseUrl() +
        (gameUp ? engine::Format(", game server port {0}", game.Port()) : ""));

    // These must be set before the host is built, and the addresses are known only once both
    // servers have started.
    BuildSettings::Set("res_map_public_key", keys->publicKey);
    BuildSettings::Set("launcher_res_url", content.baseUrl());
    BuildSettings::Set("launcher_interactive", options.interactive ? "true" : "false");
    BuildSettings::Set("demo_game_port", gameUp ? std::to_string(game.Port()) : "");

    // Notes left from an earlier run in this process would meet the milestones at once. With an
    // old "started" note the main loop would not run a single frame.
    RoadLog::Clear();
    int boots = 0;
    // The listener holds a reference to boots, so it has to be removed before this function
    // returns.
    uint64_t listener = engine::Debug::AddLogListener(
        [&boots](const std::string& condition, const std::string&, engine::LogType) {
            if (condition.rfind(kBootDoneLine, 0) == 0) ++boots;
        });

    {
        // The host lives in an inner block so that it is destroyed while the listener and both
        // servers are still there.
        HostOptions ho;
        ho.packageDir = package.string();
        ho.dataDir = data.string();
        ho.virtualClock = options.virtualClock;
        Host host(ho);
        if (!options.audioOut.empty()) {
            std::string why;
            if (engine::AudioOutput::Of(host.world())->RecordTo(options.audioOut.string(), why))
                say("recording the sound into " + options.audioOut.string());
            else
                say("no sound recording: " + why);
        }
        std::unique_ptr<DemoShots> shots;
        if (!options.shotsDir.empty()) {
            shots = std::make_unique<DemoShots>(options.shotsDir, say);
            // The changed script bundle comes down in two halves, the second after the download frame: on
            // loopback the whole download would otherwise fit between two frames.
            if (shots->canDraw())
                content.SetFault("/Android/v" + std::string(kNewVersion) + "/" +
                                     AssetBundleUtility::ConvertAssetBundleMd5Name("mapa.assetbundle"),
                                 ContentServer::Fault::Pause, 1);
            // Only a picture that was really written ends the pause, and the name must match the
            // one in DemoShots. The pause is set only when pictures can be drawn, since otherwise
            // nothing here would release it.
            shots->onWritten = [&content](const std::string& file) {
                if (file == "2_download.png") content.ReleaseStalls();
            };
        }
        host.Start();
        auto gameStarted = [] { return RoadLog::Has("game", "started"); };
        // Virtual time moves on without waiting for the network. The real pause gives downloads
        // time to arrive before maxSeconds of game time is used up.
        auto pace = [&] {
            if (options.virtualClock) {
                if (options.pauseMsPerFrame > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMsPerFrame));
                return;
            }
        };
        // Frame by frame so that the virtual clock can be paced and the real one capped.
        auto next = std::chrono::steady_clock::now();
        // The order matters: the world steps first, then the callback and the pictures see that
        // same frame. When the callback returns false, the frame is still finished and the loops
        // stop at their next check.
        auto frame = [&] {
            host.world().Step();
            if (options.afterFrame && !options.afterFrame(host.world())) host.world().Quit();
            if (shots) shots->AfterFrame(host.world());
            pace();
            if (!options.virtualClock && !options.uncapped) {
                // The deadline moves from the previous deadline, not from now, so lost time is
                // caught up. If the first frame takes 30 ms, its deadline at 16.7 ms has passed
                // and there is no sleep; the second then has about 3.3 ms left until 33.3 ms.
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        };
        // A limit of game time, not of frames: uncapped frames on the real clock are short, and under load
        // the downloads take many more of them.
        while (!gameStarted() && host.world().time().time < options.maxSeconds &&
               !host.world().quitRequested())
            frame();
        if (gameStarted()) {
            // Counted from the moment the start was noticed and not cut by maxSeconds: a start at
            // 119 s with 3 s of linger runs until 122 s.
            double until = host.world().time().time + options.lingerSeconds;
            while (host.world().time().time < until && !host.world().quitRequested()) frame();
        }
        // Taken before the extra frames for the last picture below, so those are not counted.
        result.frames = host.world().time().frameCount;
        result.ok = gameStarted();
        std::string stored = ReadText(data / "AssetBundles_mrv_h" / "res_version_mrv_h.bytes");

        // The list order is for the report only; nothing here checks that the milestones happened
        // in this order.
        const std::vector<Milestone> milestones = {
            {"boot on 1.0.0", [&] { return boots >= 1; }},
            {"target version 1.0.1", [] { return RoadLog::Has("target", kNewVersion); }},
            {"download prompt answered", [] { return RoadLog::Has("answer", "IEnumerator"); }},
            {"download progress", [] { return RoadLog::Has("status", "%("); }},
            {"update finished with restart", [] { return RoadLog::Has("finish", "true"); }},
            {"second boot", [&] { return boots >= 2; }},
            {"nothing to update", [] { return RoadLog::Has("finish", "false"); }},
            {"GameMain.Start on 1.0.1", [] { return RoadLog::Has("game", "content 1.0.1"); }},
            {"installed version 1.0.1", [&] { return stored == kNewVersion; }},
        };
        if (shots) {
            // The last frame comes when the player has walked: give it the time to.
            auto walked = [] { return RoadLog::Has("view", "walked"); };
            // Up to 10 more seconds of game time, even when maxSeconds is already used up.
            double giveUp = host.world().time().time + 10;
            while (!walked() && host.world().time().time < giveUp && !host.world().quitRequested()) frame();
            // AfterFrame takes at most one picture per frame. If the map and the walk became ready
            // together, the walk is still waiting and this frame takes it.
            frame();
            for (const auto& m : shots->missing()) result.missing.push_back(m);
            result.shots = shots->written();
        }
        std::ostringstream sum;
        sum << "demo road:\n";
        for (const auto& m : milestones) {
            bool reached = m.reached();
            if (!reached) result.missing.push_back(m.what);
            sum << "  [" << (reached ? "x" : " ") << "] " << m.what << "\n";
        }
        for (const auto& n : RoadLog::Notes())
            if (n.kind == "game") sum << "  game: " << n.text << "\n";
        sum << engine::Format("  {0} frames, {1} boots", result.frames, boots);
        result.summary = sum.str();
        // A started game is not enough: one unreached milestone, or a picture that was asked for
        // and not written, makes the result false.
        result.ok = result.ok && result.missing.empty();
    }
    engine::Debug::RemoveLogListener(listener);
    result.boots = boots;
    game.Stop();
    content.Stop();
    // Only a folder made by this run is removed; one given by the caller stays, whatever
    // keepWorkDir says.
    if (madeWork && !options.keepWorkDir) {
        std::error_code ec;
        fs::remove_all(work, ec);
    } else {
        say("kept " + work.string());
    }
    return result;
}

}  // namespace mrv
