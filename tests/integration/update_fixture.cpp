/*
 * Builds a throwaway update setup for a test: a temp directory holding a server folder and a data
 * folder, an update server over the first, and an engine world with a Lua launcher. Publish() and
 * PublishForms() write what the server offers and Install() what the player already has; the
 * updaters then reach Lua, both resource maps and the delta catalogue through the callbacks of
 * Host(). SetUpWith() must run first because the other methods use its paths, keys and Lua
 * environment. Build settings and the server address are shared by the whole process, so
 * TearDown() clears them for the next test.
 */
#include "integration/update_fixture.h"

#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_delta.h"
#include "binding/convert.h"
#include "binding/lua_error.h"
#include "binding/lua_ref.h"
#include "core/build_settings.h"
#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/game_object.h"
#include "engine/web/web_poll.h"
#include "update/content_check.h"
#include "util/base64.h"

// POSIX leaves this declaration to the program; SpawnChild() copies the list so that the child
// keeps the parent's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace mrv::test {

namespace {

// The launcher's side of the dialogs: every ShowCheck is recorded and answered at once unless `hold` is set.
const char* kLauncher = R"(
LauncherMain = { dialogs = {}, hold = false, versions = {} }
function LauncherMain.ShowCheck(title, message, button, global)
    table.insert(LauncherMain.dialogs, { title, message, button, global })
    LauncherMain[global] = nil
    if not LauncherMain.hold then LauncherMain[global] = true end
end
function LauncherMain.GetTargetVersionSuccess(v) table.insert(LauncherMain.versions, v) end
function LauncherMain.UpdateFinish(restart) LauncherMain.finished = tostring(restart) end
function BackgroundDownloadFinish(s) LauncherMain.background = "done" .. s end
)";

// The caller owns the returned key and must free it, as TearDown() does. Ed25519 has no parameters
// to set between init and generation.
EVP_PKEY* NewKey() {
    EVP_PKEY* k = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &k);
    EVP_PKEY_CTX_free(ctx);
    return k;
}

}  // namespace

// The skip comes before anything is created, so TearDown(), which googletest still runs, then
// meets an empty `tmp`, null keys and no listener, and must cope with all of them.
void UpdateFixture::SetUpWith(ServerKind kind) {
    if (kind == ServerKind::Nginx && NginxBinary().empty()) GTEST_SKIP() << "nginx is not installed";
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/mrv_update_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmp = pattern;
    serverRoot = tmp + "/server";
    dataRoot = tmp + "/data";
    fs::create_directories(serverRoot);
    fs::create_directories(dataRoot);
    fs::create_directories(tmp + "/pkg");
    // Settings left by an earlier test in the same process must go before this fixture adds its
    // own.
    BuildSettings::Reset();
    // Most update tests publish unsigned maps; the signing tests set res_map_public_key (and the refusal
    // test turns this off again).
    BuildSettings::Set("allow_unsigned_content", "true");
    engine::Application::SetPersistentDataPath(dataRoot);
    engine::Application::SetStreamingAssetsPath(tmp + "/pkg");
    // The listener appends to `log` without a lock, so it keeps main-thread messages only;
    // Logged() therefore never sees what worker threads print. It captures `this` and must be
    // removed before the fixture dies.
    logListener =
        engine::Debug::AddLogListener([this](const std::string& c, const std::string&, engine::LogType) {
            if (engine::Debug::IsMainThread()) log.push_back(c);
        });
    engine::Debug::SetConsoleOutput(false);
    world = std::make_unique<engine::World>();
    // Web results reach the main thread once per frame; each frame also lets a little wall time pass, so a
    // transfer on loopback never looks stalled for the 20 virtual seconds (1200 frames) of the stall rule.
    world->AddFrameHook(engine::FramePhase::FrameStart, [] {
        // With 1 ms per frame, the 1200 frames of the stall rule give a transfer at least 1.2 real
        // seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine::BackgroundPoll::PollAll();
    });
    lua = std::make_unique<binding::LuaEnv>();
    lua->DoString(kLauncher);
    key = NewKey();
    otherKey = NewKey();
    std::string why;
    server = StartServer(kind, serverRoot, tmp, &why);
    ASSERT_TRUE(server) << why;
    // The address comes from the running server, so it can be set only after StartServer() has
    // succeeded.
    Setting::SERVER_RESOURCE_ADDR = server->baseUrl();
}

// The world goes before Lua because the updaters' Host() callbacks keep a raw pointer to the Lua
// environment; no frame may run once that is gone.
void UpdateFixture::TearDown() {
    world.reset();
    lua.reset();
    server.reset();
    if (logListener) engine::Debug::RemoveLogListener(logListener);
    engine::Debug::SetConsoleOutput(true);
    EVP_PKEY_free(key);
    EVP_PKEY_free(otherKey);
    Setting::SERVER_RESOURCE_ADDR.clear();
    BuildSettings::Reset();
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    if (!tmp.empty()) fs::remove_all(tmp, ec);
}

void UpdateFixture::WriteFile(const std::string& path, const std::string& bytes) const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Size and MD5 are taken from the bytes in memory, so a test that rewrites a served file
// afterwards gets a map that no longer matches it. Folders of earlier versions stay in place,
// which PublishForms() needs as its source of older files.
ResMap UpdateFixture::Publish(const std::string& version, const Files& files,
                              const std::vector<std::string>& background, bool sign) {
    ResMap map;
    for (const auto& [name, bytes] : files) {
        WriteFile(ServerFile(version, name), bytes);
        std::vector<uint8_t> b(bytes.begin(), bytes.end());
        bool bg = std::find(background.begin(), background.end(), name) != background.end();
        map.Add(DownloadItem(name, Md5Hex(b), static_cast<int32_t>(bytes.size()), bg ? 1 : 0));
    }
    std::string text = WriteResMap(map);
    WriteFile(ServerFile(version, "res_map.txt"), text);
    if (sign) {
        // The signature covers exactly the text written to res_map.txt; one changed byte in either
        // file makes verification fail.
        auto sig = Sign(std::vector<uint8_t>(text.begin(), text.end()));
        WriteFile(ServerFile(version, "res_map.txt.sig"), std::string(sig.begin(), sig.end()));
    }
    // There is one version file for the whole server, so the last Publish() call decides it.
    WriteFile(serverRoot + "/version.txt", version);
    return map;
}

// Works from what Publish() left on disk, so that version must already be published. The returned
// catalogue is a separate object: the fixture's `deltaCatalogue`, which the updater uses, is not
// touched.
DeltaCatalogue UpdateFixture::PublishForms(const std::string& version, int sign) {
    const fs::path folder = fs::path(serverRoot) / ("v" + version);
    std::ifstream mapIn(folder / "res_map.txt", std::ios::binary);
    std::string resMap((std::istreambuf_iterator<char>(mapIn)), std::istreambuf_iterator<char>());
    ResMap map;
    ReadResMap(resMap, map);
    std::map<std::string, std::vector<uint8_t>> bytes;
    std::map<std::string, const std::vector<uint8_t>*> files;
    for (const auto& item : map) {
        std::ifstream in(folder / item.name, std::ios::binary);
        bytes[item.name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The pointers stay valid while the loop adds more entries, because std::map does not move
        // its elements on insertion.
        files[item.name] = &bytes[item.name];
    }
    pack::DeltaOptions o;
    o.previous = serverRoot;
    o.level = 3;
    std::map<std::string, std::vector<uint8_t>> out;
    pack::DeltaSummary summary;
    std::string error;
    EXPECT_TRUE(pack::BuildDeltaForms(o, version, files, resMap, {}, out, summary, error)) << error;
    for (const auto& [name, b] : out) WriteFile((folder / name).string(), std::string(b.begin(), b.end()));
    if (sign) {
        // With `sign` 1 the comparison is false and the fixture key signs; with 2 it is true and
        // the other key signs; with 0 no signature file is written.
        auto sig = Sign(out[kDeltaCatalogueName], sign == 2);
        WriteFile((folder / kDeltaSignatureName).string(), std::string(sig.begin(), sig.end()));
    }
    DeltaCatalogue c;
    // The catalogue is parsed back from the bytes just written, so this also checks that the
    // written form can be read.
    const auto& text = out[kDeltaCatalogueName];
    EXPECT_TRUE(ReadDeltaCatalogue(std::string(text.begin(), text.end()), c));
    return c;
}

// Only the files and the in-memory `localMap` are set up. No res_map.txt or version file is
// written to the download root, so a test that finds one there afterwards knows that the updater
// wrote it.
void UpdateFixture::Install(const Files& files) {
    for (const auto& [name, bytes] : files) {
        WriteFile(DownloadRoot() + "/" + name, bytes);
        std::vector<uint8_t> b(bytes.begin(), bytes.end());
        localMap.Add(DownloadItem(name, Md5Hex(b), static_cast<int32_t>(bytes.size()), 0));
    }
}

std::string UpdateFixture::PublicKey() const {
    std::vector<uint8_t> raw(32);
    // OpenSSL reads `n` as the buffer's capacity and writes the key length back; an Ed25519 public
    // key is 32 bytes.
    size_t n = raw.size();
    EVP_PKEY_get_raw_public_key(key, raw.data(), &n);
    return Base64Encode(raw);
}

std::vector<uint8_t> UpdateFixture::Sign(const std::vector<uint8_t>& data, bool other) const {
    std::vector<uint8_t> sig(64);
    size_t n = sig.size();
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    // The digest argument must be null for Ed25519, which does its own hashing and signs the whole
    // message in one call. The signature is 64 bytes.
    EVP_DigestSignInit(c, nullptr, nullptr, nullptr, other ? otherKey : key);
    EVP_DigestSign(c, sig.data(), &n, data.data(), data.size());
    EVP_MD_CTX_free(c);
    return sig;
}

// The callbacks hold `this` and a raw Lua pointer, so an updater given this host must not run
// after TearDown().
UpdateHost UpdateFixture::Host() {
    UpdateHost h;
    binding::LuaEnv* env = lua.get();
    // A script error becomes a log line instead of an exception thrown into the updater's frame;
    // tests can look for it with Logged().
    h.doString = [this, env](const std::string& s) {
        try {
            env->DoString(s);
        } catch (const binding::LuaError& e) {
            log.push_back("SafeDoString Error : " + s + " " + e.what());
        }
    };
    h.isGlobalSet = [env](const std::string& path) { return env->Global().GetPath(path).Valid(); };
    h.callGlobal = [env](const std::string& name, const std::string& arg) {
        binding::LuaRef fn = env->Global().GetPath(name);
        if (fn.Valid()) fn.Call(arg);
    };
    // The explicit reference return types matter: without them the lambdas would return copies,
    // and what the updater stores would never reach the fixture's maps.
    h.hostResMap = [this]() -> ResMap& { return hostMap; };
    h.localResMap = [this]() -> ResMap& { return localMap; };
    h.hostDeltaCatalogue = [this]() -> DeltaCatalogue& { return deltaCatalogue; };
    h.setAppVersion = [](const std::string&) {};
    return h;
}

// The update check begins when the test calls StartCheckUpdate(), which leaves room to attach
// callbacks first.
engine::Ref<AssetbundleUpdater> UpdateFixture::MakeUpdater(const std::string& version) {
    auto go = engine::GameObject::Create("AssetbundleUpdater");
    auto u = go->AddComponent<AssetbundleUpdater>();
    u->host = Host();
    u->setServerResVersion(version);
    return u;
}

engine::Ref<AssetbundleBackgroundUpdater> UpdateFixture::MakeBackgroundUpdater() {
    auto go = engine::GameObject::Create("AssetbundleBackgroundUpdater");
    auto u = go->AddComponent<AssetbundleBackgroundUpdater>();
    u->host = Host();
    return u;
}

int UpdateFixture::DialogCount() {
    return lua->DoString("return #LauncherMain.dialogs")[0].As<int>();
}

std::string UpdateFixture::Dialog(int index, int field) {
    // A dialog that was not shown gives an empty string instead of a Lua error: with one dialog
    // recorded, Dialog(2, 1) indexes nil and falls through to ''.
    auto r = lua->DoString("local d = LauncherMain.dialogs[" + std::to_string(index) + "] return d and d[" +
                           std::to_string(field) + "] or ''");
    return r[0].As<std::string>();
}

std::string UpdateFixture::Finished() {
    auto r = lua->DoString("return LauncherMain.finished or ''");
    return r[0].As<std::string>();
}

// The count covers all dialogs since setup, not new ones, so a second call with the same number
// returns at once. The result is false only when `maxFrames` run out. Passing one more than the
// expected number of dialogs turns an unexpected one into a quick stop.
bool UpdateFixture::RunUntilFinishedOrDialogs(int dialogs, int maxFrames) {
    return world->RunUntil([&] { return !Finished().empty() || DialogCount() >= dialogs; }, maxFrames);
}

std::string UpdateFixture::DownloadRoot() const {
    return AssetBundleUtility::GetPersistentDataPath();
}

std::string UpdateFixture::ServerFile(const std::string& version, const std::string& name) const {
    return serverRoot + "/v" + version + "/" + name;
}

std::string UpdateFixture::ReadDownloaded(const std::string& name) const {
    std::ifstream in(DownloadRoot() + "/" + name, std::ios::binary);
    // The marker keeps an absent file apart from an empty one, which reads as "".
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool UpdateFixture::Logged(const std::string& part) const {
    for (const auto& l : log)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The variables are checked before any setup, so an ordinary run of the test returns false with
// nothing created. `tmp` remains the child's own directory after `dataRoot` is redirected, so a
// teardown here would not remove the parent's data.
bool UpdateFixture::SetUpAsChild(const std::string& prefix) {
    const char* dir = std::getenv((prefix + "_DATA").c_str());
    const char* url = std::getenv((prefix + "_URL").c_str());
    if (!dir || !url) return false;
    SetUpWith(ServerKind::Embedded);
    fs::remove_all(serverRoot);  // this host talks to the parent's server
    dataRoot = dir;
    engine::Application::SetPersistentDataPath(dataRoot);
    Setting::SERVER_RESOURCE_ADDR = url;
    return true;
}

void UpdateFixture::UpdateUntilKilled(const std::string& prefix) {
    ReadResMap(std::string(std::getenv((prefix + "_LOCAL").c_str())), localMap);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    // The condition is never true, so only the frame limit could end this: 1 << 30 frames at 1 ms
    // or more each is over 12 days, far longer than the parent waits to kill the process.
    world->RunUntil([] { return false; }, 1 << 30);
}

// The child gets its own copy of the environment, so the parent's variables stay unchanged. On
// success the caller owns the process and has to kill and reap it.
pid_t UpdateFixture::SpawnChild(const std::string& test, const std::string& prefix) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> env = {prefix + "_DATA=" + dataRoot, prefix + "_URL=" + server->baseUrl(),
                                    prefix + "_LOCAL=" + WriteResMap(localMap)};
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    // These pointers refer into the strings of `env`, which must stay alive and unchanged until
    // posix_spawn returns.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    // posix_spawn reports failure through a nonzero return value.
    return posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? child : -1;
}

}  // namespace mrv::test
