/*
 * Runs the launcher's update from check to hand-over. CheckGameUpdate has CheckIfNeededUpdate
 * compare the server's map with the record and the local map, asks the player, lets StartUpdate
 * repeat download passes until needDownloadList is empty, and ends in UpdateFinish, which stores
 * the version and the map and calls Lua. The coroutines share isDownloading with the frame loop in
 * Update. Talk with the launcher goes through optional callbacks and Lua statements, and a
 * question is answered by a Lua global that is polled once per frame.
 */
#include "update/assetbundle_updater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "assetbundles/asset_bundle_utility.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "update/build_utils.h"
#include "update/content_check.h"
#include "update/language_manager.h"
#include "update/update_files.h"

namespace {

// Takes a start time in seconds from Now() and cuts the result to whole milliseconds: 1.2349 s
// gives 1234.
long long MsSince(double t0) {
    return static_cast<long long>((engine::Time::realtimeSinceStartupAsDouble() - t0) * 1000.0);
}

double Now() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

}  // namespace

// The paths set here are used by the record and version functions, so Awake has to come before any
// check.
void AssetbundleUpdater::Awake() {
    host = mrv::CurrentUpdateHost();
    curLoadStr.clear();
    _LoadfilePath =
        (std::filesystem::path(engine::Application::persistentDataPath()) / "load_localversion_map.txt")
            .string();
    appVersionPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::ResVersionFileName_h);
    mrv::NoteCatalogueCheckMode();
    // What a killed run left behind: part files of downloads and temporaries of whole-file writes.
    mrv::SweepLeftovers(AssetBundleUtility::GetPersistentDataPath(), true);
    mrv::SweepLeftovers(engine::Application::persistentDataPath(), false);
}

void AssetbundleUpdater::Update() {
    if (isDownloading) DownloadFrame();
}

void AssetbundleUpdater::OnDestroy() {
    // Files of a batch not yet durable stay out of the record: the next run fetches them again.
    commit_.reset();
}

// ---- launcher operations

void AssetbundleUpdater::StartR() {
    appVersionPath = AssetBundleUtility::GetPersistentDataPath(BuildUtils::ResVersionFileName_h);
    ShowText(LanguageManager::get("temp1"));
}

// Returns before the version is known; the work goes on in the coroutine.
void AssetbundleUpdater::GetTargetVersion(const std::string& file) {
    StartCoroutine(TryGetTargetVersion(file));
}

void AssetbundleUpdater::StartCheckUpdate() {
    StartCoroutine(CheckUpdateOrDownloadGame());
}

void AssetbundleUpdater::clearAssetBundles() {
    StartCoroutine(coClearAssetBundles());
}

void AssetbundleUpdater::OnLoadLogin() {
    StartCoroutine(OnLoadLoginIEnumerator());
}

// Takes KiB, not bytes. From 1024 on it shows one decimal in M, so 1536 gives "1.5M"; below that
// it stays in K.
std::string AssetbundleUpdater::KBSizeToString(double kbSize) {
    char buf[64];
    if (kbSize >= 1024) {
        std::snprintf(buf, sizeof buf, "%.1fM", kbSize / 1024);
        return buf;
    }
    // This format leaves out trailing zeros: 300 gives "300K" and 512.5 gives "512.5K".
    std::snprintf(buf, sizeof buf, "%.15g", kbSize);
    return std::string(buf) + "K";
}

// ---- the downloaded-files record

void AssetbundleUpdater::WriteString(const std::string& str) {
    std::FILE* f = std::fopen(_LoadfilePath.c_str(), "ab");
    if (!f) {
        Logger::LogError("cannot append to the download record {0}", _LoadfilePath);
        return;
    }
    // Each step is carried out before the earlier result is looked at, so the file is flushed and
    // closed even after a short write, and one failure in the three is enough for the log entry.
    bool ok = std::fwrite(str.data(), 1, str.size(), f) == str.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Logger::LogError("cannot append to the download record {0}", _LoadfilePath);
}

// No readable record means an empty one: nothing counts as already downloaded.
std::string AssetbundleUpdater::ReadFromFile() const {
    return GameUtility::SafeReadAllText(_LoadfilePath).value_or(std::string());
}

void AssetbundleUpdater::ClearFileContent() {
    // Cut to zero length rather than deleted; a record that does not exist is no error.
    std::error_code ec;
    if (std::filesystem::exists(_LoadfilePath, ec)) std::filesystem::resize_file(_LoadfilePath, 0, ec);
    if (ec) Logger::LogError("cannot empty the download record {0}: {1}", _LoadfilePath, ec.message());
}

// ---- the check

engine::Task AssetbundleUpdater::CheckUpdateOrDownloadGame() {
    co_await CheckGameUpdate(false);
}

engine::Task AssetbundleUpdater::CheckGameUpdate(bool isInternal) {
    double t = Now();
    co_await CheckIfNeededUpdate(isInternal);
    // CheckIfNeededUpdate has just cleared this flag and the size, so the sum below is made once
    // for the new list.
    if (!IsEndRead) {
        const mrv::ResMap& map = host.hostResMap();
        // Backwards, so that erasing an empty name does not shift the entries still to come.
        for (size_t i = needDownloadList.size(); i-- > 0;) {
            if (needDownloadList[i].empty()) {
                needDownloadList.erase(needDownloadList.begin() + static_cast<long>(i));
                continue;
            }
            if (const DownloadItem* item = map.Find(needDownloadList[i])) downloadSize += PlannedBytes(*item);
        }
        // KBSizeToString expects KiB: 3145728 bytes become 3072 and are shown as "3.0M".
        downloadSize /= 1024;
        IsEndRead = true;
    }
    // Even with nothing to fetch the version and the map are stored and Lua is called; false tells
    // it that no files were downloaded.
    if (needDownloadList.empty()) {
        co_await UpdateFinish(false);
        co_return;
    }
    t = Now();
    std::string prompt = engine::Format(LanguageManager::get("temp7"), KBSizeToString(downloadSize));
    // Nothing is downloaded until the player has answered.
    co_await ShowCheckAndWait(LanguageManager::get("temp6"), prompt, LanguageManager::get("temp8"),
                              "IEnumerator");
    ShowText(LanguageManager::get("temp9"));
    ShowProgress(0);
    ShowVisible(true);
    // Taken now, because StartUpdate returns only when the list is empty.
    totalDownloadCount = static_cast<int>(needDownloadList.size());
    Logger::Log("{0} resources to update...", totalDownloadCount);
    t = Now();
    co_await StartUpdate();
    Logger::Log("Update use {0}ms", MsSince(t));
    ShowProgress(1);
    t = Now();
    co_await UpdateFinish(true);
    Logger::Log("UpdateFinish use {0}ms", MsSince(t));
}

// Fills needDownloadList with the entries whose MD5 matches neither the record of earlier
// downloads nor the local map. It also resets the size and IsEndRead, which CheckGameUpdate relies
// on.
engine::Task AssetbundleUpdater::CheckIfNeededUpdate(bool isInternal) {
    SendDeltaCatalogue();
    co_await GetHostManifest("res_map.txt", isInternal);
    co_await GetDeltaCatalogue();
    pref_str = ReadFromFile();
    record_ = mrv::ReadRecordText(pref_str);
    const auto& record = record_;
    int backgroundDone = engine::PlayerPrefs::GetInt("backgroundDownloaded", 0);
    const mrv::ResMap& server = host.hostResMap();
    const mrv::ResMap& local = host.localResMap();
    for (const DownloadItem& item : server) {
        // Entries with the lowest flag bit set are left to the background updater until it has
        // finished once. After that they are compared here like the others, so later changes to
        // them arrive with the normal update.
        if (backgroundDone != 1 && (item.flag & 1)) continue;
        auto rec = record.find(item.name);
        // Files that an interrupted run already fetched are in the record with this MD5 and are
        // not fetched twice.
        if (rec != record.end() && rec->second == item.md5) continue;
        if (const DownloadItem* installed = local.Find(item.name); installed && installed->md5 == item.md5)
            continue;
        // Download names turn into file paths, so an unsuitable one is logged and left out while
        // the other entries go on.
        if (!mrv::IsSafeDownloadName(item.name)) {
            Logger::LogError("refused file name from the server: {0}", item.name);
            continue;
        }
        needDownloadList.push_back(item.name);
    }
    // The first three are stored under their bundle file names; the assets-map bundle under its plain name.
    const std::string priority[] = {
        AssetBundleUtility::ConvertAssetBundleMd5Name("lua.assetbundle"),
        AssetBundleUtility::ConvertAssetBundleMd5Name("uipackages.login.assetbundle"),
        AssetBundleUtility::ConvertAssetBundleMd5Name("lua.launcher.assetbundle"),
        "assetsmap_bytes.assetbundle"};
    // Moves the names that are needed to the end of the list in the order of the array. With X and
    // Y as ordinary files, a list of lua, X, assetsmap, Y becomes X, Y, lua, assetsmap.
    for (const std::string& name : priority) {
        auto it = std::find(needDownloadList.begin(), needDownloadList.end(), name);
        if (it == needDownloadList.end()) continue;
        needDownloadList.erase(it);
        needDownloadList.push_back(name);
    }
    IsEndRead = false;
    downloadSize = 0;
    totalFileNum = static_cast<int>(needDownloadList.size());
}

// ---- download passes

engine::Task AssetbundleUpdater::StartUpdate() {
    // One round is one download pass. Failed passes 1 to 4 are followed by a wait; the fifth asks
    // the player, and the count starts again after the answer.
    for (;;) {
        // The pass state is reset before the loop below waits, since Update runs DownloadFrame as
        // soon as isDownloading is set.
        downloadingRequest.clear();
        passShownKiB_ = 0;
        isDownloading = true;
        hasError = false;
        while (isDownloading) co_await engine::NextFrame{};
        // Only the list decides: a pass that had errors still counts as complete when no name is
        // left.
        if (needDownloadList.empty()) co_return;
        if (++retry < 5) {
            // Passes are spaced on game time, so a server that is down is not asked once per frame.
            co_await engine::WaitForSeconds{mrv::RetryDelay(retry, 8.0f)};
            continue;
        }
        // The general text stands unless the error code gives a more exact one; for a failed write
        // the text also depends on the errno.
        std::string msg = engine::Format(LanguageManager::get("temp10"));
        if (errorCode == UpdateErrorCode::WRITE_FAILED)
            msg = mrv::WriteFailureText(writeErrno, LanguageManager::get("temp10"),
                                        LanguageManager::get("temp11"));
        else if (errorCode == UpdateErrorCode::DOWNLOAD_FAILED)
            msg = LanguageManager::get("temp12");
        else if (errorCode == UpdateErrorCode::TIME_OUT)
            msg = LanguageManager::get("temp13");
        co_await ShowCheckAndWait(LanguageManager::get("temp14"), msg, LanguageManager::get("temp4"),
                                  "IEnumerator");
        retry = 0;
    }
}

// ---- finish and restarts

engine::Task AssetbundleUpdater::UpdateFinish(bool restart) {
    // A failed map write starts the round from the top, so the steps before it are repeated with
    // the same version.
    for (;;) {
        ShowText(LanguageManager::get("temp15"));
        GameUtility::SafeWriteAllText(appVersionPath, serverResVersion_);
        pref_str.clear();
        if (host.setAppVersion) host.setAppVersion(serverResVersion_);
        clientResVersion = serverResVersion_;
        // Without a server map in memory there is nothing to store, and the map on disk stays as
        // it is.
        if (!host_map.empty()) {
            // CheckGameUpdate comes here only with an empty download list, so the map is stored
            // when no wanted file is outstanding. The view refers to the bytes of host_map without
            // copying them, so host_map must stay unchanged during the call.
            const std::string installed = mrv::LeaveOutRemovedDownloads(
                std::string_view(reinterpret_cast<const char*>(host_map.data()), host_map.size()),
                DownLoadedList, AssetBundleUtility::GetPersistentDataPath());
            if (!GameUtility::SafeWriteAllText(AssetBundleUtility::GetPersistentDataPath("res_map.txt"),
                                               installed)) {
                // Tried again in the next frame, not at once: a disk that keeps failing must not hang the
                // frame.
                co_await engine::NextFrame{};
                continue;
            }
            // Released only after the write succeeded, because another attempt needs the bytes.
            host_map.clear();
        }
        // Parts of content no longer listed can never be continued.
        mrv::RemoveStaleParts(AssetBundleUtility::GetPersistentDataPath(), host.hostResMap());
        ShowText(LanguageManager::get("temp18"));
        // Last, so that Lua goes on only when the version and the map are in place.
        RunLua(restart ? "LauncherMain.UpdateFinish(true)" : "LauncherMain.UpdateFinish(false)");
        co_return;
    }
}

engine::Task AssetbundleUpdater::coClearAssetBundles() {
    pref_str.clear();
    curLoadStr.clear();
    // The record has to go together with the files: a check skips whatever it lists, even if the
    // file was deleted.
    ClearFileContent();
    // Deferred files are deleted too. With this value the next check does not skip their entries,
    // so the foreground update fetches them again.
    engine::PlayerPrefs::SetInt("backgroundDownloaded", 1);
    engine::PlayerPrefs::Save();
    GameUtility::SafeDeleteDir(AssetBundleUtility::GetPersistentDataPath());
    co_await RestartGame();
}

engine::Task AssetbundleUpdater::OnLoadLoginIEnumerator() {
    // Unlike coClearAssetBundles this empties only the record; the downloaded files and the
    // background flag stay.
    curLoadStr.clear();
    ClearFileContent();
    co_await RestartGame();
    Logger::Log("重启场景成功");
}

engine::Task AssetbundleUpdater::RestartGame() {
    // The cleanup is awaited to its end before the restart begins. Either callback may be unset,
    // and its step is then left out.
    if (host.cleanup) co_await host.cleanup();
    if (host.restart) host.restart();
}

engine::Task AssetbundleUpdater::StartGame() {
    Logger::Log("StartGame Begin");
    if (host.startGame) host.startGame();
    Logger::Log("StartGame End");
    // The updater's own object stays for another 0.2 s after the game was started and is then
    // destroyed.
    co_await engine::WaitForSeconds{0.2f};
    engine::Object::Destroy(gameObject());
}

// ---- helpers

// The launcher's callbacks may be Lua functions: their errors are logged, never passed into the frame loop.
template <class F, class V>
static void Report(const F& cb, const V& v, const char* what) {
    if (!cb) return;
    try {
        cb(v);
    } catch (const std::exception& e) {
        Logger::LogError("{0} callback got exception {1}", what, std::string(e.what()));
    }
}
void AssetbundleUpdater::ShowText(const std::string& s) {
    // Repeated calls with the same text cost no callback. The text is remembered before the call,
    // so a callback that throws is not called again for the same text.
    if (shownText_ == s) return;
    shownText_ = s;
    Report(cbSetText, s, "text");
}
void AssetbundleUpdater::ShowProgress(float v) {
    // An exact comparison is enough here, because it only filters out values that did not change
    // at all.
    if (shownProgress_ == v) return;
    shownProgress_ = v;
    Report(cbSetPrg, v, "progress");
}
void AssetbundleUpdater::ShowVisible(bool v) const {
    Report(cbSetVis, v, "visibility");
}
void AssetbundleUpdater::RunLua(const std::string& statement) const {
    // The statement runs as Lua source, so callers must escape any text they build into it.
    if (host.doString)
        host.doString(statement);
    else
        Logger::LogError("no Lua environment to run: {0}", statement);
}
bool AssetbundleUpdater::GlobalSet(const std::string& path) const {
    return host.isGlobalSet && host.isGlobalSet(path);
}

engine::Task AssetbundleUpdater::ShowCheckAndWait(std::string title, std::string msg, std::string button,
                                                  std::string global) {
    // The three texts stand inside single quotes and could contain quotes themselves, so they are
    // escaped. The global's name goes in as it is and must be a plain Lua identifier.
    RunLua("LauncherMain.ShowCheck('" + mrv::LuaStringBody(title) + "','" + mrv::LuaStringBody(msg) + "','" +
           mrv::LuaStringBody(button) + "','" + global + "')");
    // The dialog answers by setting this field: with "IEnumerator" the loop waits for
    // LauncherMain.IEnumerator.
    std::string path = "LauncherMain." + global;
    while (!GlobalSet(path)) co_await engine::NextFrame{};
}

// The wait depends on the number of failed fetches so far.
engine::Task AssetbundleUpdater::RetryPause() {
    co_await engine::WaitForSeconds{mrv::RetryDelay(fetchFailures_)};
}

// Version 12 gives the base address followed by "v12/". No separator is put in front, so the base
// address has to end with its own slash; the one at the end lets file names be appended directly.
std::string AssetbundleUpdater::VersionFolderUrl() const {
    return Setting::SERVER_RESOURCE_ADDR + "v" + serverResVersion_ + "/";
}
