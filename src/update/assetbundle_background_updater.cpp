/*
 * Downloads the deferred files through a coroutine and a per-frame loop that talk through
 * IsDownloading, isPause and needDownloadList. The coroutine fills the list, raises IsDownloading
 * and waits; DownloadFrame, called from Update, moves names into downloadingRequest, then through
 * the group commit to Finished, or back to the list on failure, and lowers the flag when the pass
 * is over. Passes repeat until the list is empty, and BackgroundUpdateFinish then stores the done
 * flag. A file enters the record only after its batch is durable.
 */
#include "update/assetbundle_background_updater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "assetbundles/asset_bundle_utility.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/frame/time.h"
#include "update/content_check.h"
#include "update/delta_stage.h"
#include "update/update_files.h"

void AssetbundleBackgroundUpdater::Awake() {
    host = mrv::CurrentUpdateHost();
    filePath = (std::filesystem::path(engine::Application::persistentDataPath()) / "backgroundLoad_map.txt")
                   .string();
    mrv::SweepLeftovers(AssetBundleUtility::GetPersistentDataPath(), true);
    mrv::SweepLeftovers(engine::Application::persistentDataPath(), false);
}

// resume() can raise IsDownloading before any list was read; IsEndRead keeps the loop from running
// until then.
void AssetbundleBackgroundUpdater::Update() {
    if (IsDownloading && IsEndRead) DownloadFrame();
}

// Files of the dropped batch never reach Finished, so they are not recorded and the next run asks
// for them again.
void AssetbundleBackgroundUpdater::OnDestroy() {
    commit_.reset();
}

// True means only that a check was started. It is refused while a pass runs, while names are still
// waiting, or once the background content was finished.
bool AssetbundleBackgroundUpdater::StartCheckBackgroundUpdate(const std::string& version) {
    if (IsDownloading || !needDownloadList.empty() ||
        engine::PlayerPrefs::GetInt("backgroundDownloaded", 0) == 1)
        return false;
    IsEndRead = false;
    serverResVersion = version;
    StartCoroutine(CheckBackgroundUpdateOrDownloadGame());
    return true;
}

// Both flags are needed: IsDownloading stops DownloadFrame, while isPause keeps the coroutine from
// taking the stopped loop for a finished pass.
void AssetbundleBackgroundUpdater::pause() {
    IsDownloading = false;
    isPause = true;
    // Downloads handed to the transfer layer but not begun would start while paused: take them back.
    mrv::ReturnWaiting(downloadingRequest, needDownloadList);
}

size_t AssetbundleBackgroundUpdater::durablePending() {
    return commit_ ? commit_->Pending() : 0;
}

// Continues the same pass: downloads kept in downloadingRequest are polled again from the next
// Update.
void AssetbundleBackgroundUpdater::resume() {
    IsDownloading = true;
    isPause = false;
}

engine::Task AssetbundleBackgroundUpdater::CheckBackgroundUpdateOrDownloadGame() {
    if (engine::PlayerPrefs::GetInt("backgroundDownloaded", 0) == 1) co_return;
    if (!IsEndRead) {
        pref_map.clear();
        pref_str = ReadFromFile();
        pref_map = mrv::ReadRecordText(pref_str);
        const mrv::ResMap& server = host.hostResMap();
        for (const DownloadItem& item : server) {
            if (item.flag != 1) continue;
            auto rec = pref_map.find(item.name);
            // The record counts only with the same MD5, so a file that changed on the server since
            // it was recorded is fetched again.
            if (rec != pref_map.end() && rec->second == item.md5) continue;
            // The name becomes a path under the download root, so an unsuitable one is kept out of
            // the list altogether.
            if (!mrv::IsSafeDownloadName(item.name)) {
                Logger::LogError("refused file name from the server: {0}", item.name);
                continue;
            }
            needDownloadList.push_back(item.name);
        }
        // Walks backwards so that erasing an entry does not shift those still to be visited. The
        // test comes before the decrement, so an empty list ends the loop without wrapping the
        // unsigned index.
        for (size_t i = needDownloadList.size(); i-- > 0;) {
            if (needDownloadList[i].empty()) {
                needDownloadList.erase(needDownloadList.begin() + static_cast<long>(i));
                continue;
            }
            if (const DownloadItem* item = server.Find(needDownloadList[i])) {
                // Where the catalogue offers a form to fetch in place of the whole file, its
                // planned bytes are counted, so the total reflects the expected traffic.
                auto forms = host.hostDeltaCatalogue ? mrv::PlanForms(&host.hostDeltaCatalogue(), *item,
                                                                      host.localResMap(), pref_map)
                                                     : nullptr;
                m_downloadSize += static_cast<float>(forms ? forms->plannedBytes() : item->size);
            }
        }
        // From bytes to KiB, the unit of downloadedSize and of the progress sums.
        m_downloadSize /= 1024;
        IsEndRead = true;
    }
    if (needDownloadList.empty()) co_return;
    downloadingRequest.clear();
    passTotal_ = 0;
    IsDownloading = !isPause;  // a pause before the pass holds it until resume()
    hasError = false;
    while (IsDownloading || isPause) co_await engine::NextFrame{};
    // The first pass has just run above; StartBackgroundUpdate is entered only for what it left
    // over, which is why it begins with a wait.
    if (!needDownloadList.empty()) co_await StartBackgroundUpdate();
    co_await BackgroundUpdateFinish(false);
}

engine::Task AssetbundleBackgroundUpdater::StartBackgroundUpdate() {
    do {
        co_await NextPass();
        // The shown total starts from zero again, so a new pass may report less than the last one
        // did at its end.
        downloadingRequest.clear();
        passTotal_ = 0;
        // A pause during the wait before this pass holds it until resume().
        IsDownloading = !isPause;
        // Clearing the error lets DownloadFrame start downloads again; while it is set a pass only
        // drains.
        hasError = false;
        while (IsDownloading || isPause) co_await engine::NextFrame{};
    } while (!needDownloadList.empty());
}

// Passes go on without limit; after each one that ended with files left the next waits a little longer on
// game time (up to half a minute), so an unreachable server is not asked once per frame.
engine::Task AssetbundleBackgroundUpdater::NextPass() {
    // Finished sets the count back to zero, so the wait grows only over passes in which no file
    // got through.
    ++failedPasses_;
    co_await engine::WaitForSeconds{mrv::RetryDelay(failedPasses_)};
}

engine::Task AssetbundleBackgroundUpdater::BackgroundUpdateFinish(bool) {
    // The record and its unwritten lines can go because the flag set below replaces them: later
    // background checks stop at once, and the foreground check then covers the deferred entries
    // too.
    ClearFileContent();
    curLoadStr.clear();
    curLoadCount = 0;
    engine::PlayerPrefs::SetInt("backgroundDownloaded", 1);
    engine::PlayerPrefs::Save();
    if (host.callGlobal) host.callGlobal("BackgroundDownloadFinish", "");
    co_return;
}

// ---- the background record

void AssetbundleBackgroundUpdater::WriteString(const std::string& str) {
    // Appends, so earlier batches stay. The result of fclose counts as well, since buffered bytes
    // may reach the disk only there, and it is called even after a failed write.
    std::FILE* f = std::fopen(filePath.c_str(), "ab");
    bool ok = f && std::fwrite(str.data(), 1, str.size(), f) == str.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) Logger::LogError("cannot append to the background record {0}", filePath);
}

// A missing or unreadable record reads as empty, which makes every deferred entry count as needed.
std::string AssetbundleBackgroundUpdater::ReadFromFile() const {
    return GameUtility::SafeReadAllText(filePath).value_or(std::string());
}

void AssetbundleBackgroundUpdater::ClearFileContent() {
    std::error_code ec;
    if (std::filesystem::exists(filePath, ec)) std::filesystem::resize_file(filePath, 0, ec);
    if (ec) Logger::LogError("cannot empty the background record {0}: {1}", filePath, ec.message());
}

// ---- the per-frame loop

void AssetbundleBackgroundUpdater::Finished(const std::string& name) {
    const mrv::ResMap& map = host.hostResMap();
    DownLoadedList.push_back(name);
    failedTimes_.erase(name);
    failedPasses_ = 0;
    if (const DownloadItem* item = map.Find(name)) {
        curLoadStr += mrv::RecordEntry(name, item->md5);
        // Saves a file write per download. If the game is killed with 99 entries collected, those
        // 99 are missing from the record and are fetched again.
        if (++curLoadCount >= RECORD_BATCH) {
            WriteString(curLoadStr);
            curLoadStr.clear();
            curLoadCount = 0;
        }
        // A download that used another form counts with what it really fetched, matching the
        // correction made to m_downloadSize in DownloadFrame.
        auto fetched = fetchedKiB_.find(name);
        downloadedSize +=
            fetched != fetchedKiB_.end() ? fetched->second : static_cast<float>(item->size / 1024);
    }
}

void AssetbundleBackgroundUpdater::TakeDurable() {
    // A file whose sync failed counts as a failed download: its name goes back to the list and the
    // pass takes no new work.
    for (auto& d : commit_->Take()) {
        if (!d.err) {
            Finished(d.name);
            continue;
        }
        errors_.Error(engine::Format("cannot make {0} durable: {1} (errno {2})", d.name,
                                     std::string(std::strerror(d.err)), d.err));
        errorCode = UpdateErrorCode::WRITE_FAILED;
        hasError = true;
        mrv::GiveBack(needDownloadList, failedTimes_, d.name);
    }
}

void AssetbundleBackgroundUpdater::DownloadFrame() {
    const mrv::ResMap& map = host.hostResMap();
    const std::string root = AssetBundleUtility::GetPersistentDataPath();
    // Created on the first frame of the loop, so syncFiles can still be set after Awake.
    if (!commit_) commit_ = std::make_unique<mrv::GroupCommit>(root, syncFiles);
    TakeDurable();
    const std::vector<std::string> failed = mrv::PollDownloads(
        downloadingRequest, map, root, *commit_, verifyDownloads, Time_OUT,
        [this](mrv::UpdateDownload& r, const mrv::DownloadFailure& f) {
            if (f.refusal)
                errors_.Error("downloaded file refused : " + r.assetbundleName + " (" +
                              mrv::QuoteShort(f.refusal->why) + ")");
            errorCode = f.code;
            hasError = true;
            return !f.refusal || (r.www && r.www->refused());
        },
        [this](mrv::UpdateDownload& r) {
            // Replaces the estimate by the real amount: planned 300 KiB but fetched 1024 raises
            // the total by 724.
            if (!r.delta) return;
            fetchedKiB_[r.assetbundleName] = static_cast<float>(r.FetchedKiB());
            m_downloadSize += static_cast<float>(r.FetchedKiB() - r.plannedKiB);
        });
    // After an error the pass only drains: downloads not yet begun go back to the list and none
    // are added, so it ends once the running ones do.
    if (hasError) mrv::ReturnWaiting(downloadingRequest, needDownloadList);
    for (const std::string& name : failed) mrv::GiveBack(needDownloadList, failedTimes_, name);

    if (!hasError) {
        if (!group_) group_ = std::make_shared<engine::WebRequestGroup>(MAX_DOWNLOAD_NUM);
        // Set in every frame so that ChangLoadNum takes effect within a running pass.
        group_->SetLimit(MAX_DOWNLOAD_NUM);
        // More requests are handed over than may run at once, so a free slot finds the next one
        // waiting. The lower bound of 1 matters: with a window of 0 nothing would start and the
        // pass would end at once.
        const size_t window =
            static_cast<size_t>(std::max(1, MAX_DOWNLOAD_NUM)) * (1 + AssetbundleUpdater::WAITING_PER_SLOT);
        std::string base = Setting::SERVER_RESOURCE_ADDR + "v" + serverResVersion + "/";
        while (downloadingRequest.size() < window && !needDownloadList.empty()) {
            std::string name = std::move(needDownloadList.back());
            needDownloadList.pop_back();
            const DownloadItem* item = map.Find(name);
            auto target = mrv::SafeDownloadPath(root, name);
            try {
                if (!target) throw std::runtime_error("refused file name");
                GameUtility::CheckFileAndCreateDirWhenNeeded(*target);
                mrv::DownloadSpec spec;
                // With verification off the plan gets no map entry to compare the file with.
                mrv::PlanFileDownload(spec, root, name, *target, verifyDownloads ? item : nullptr);
                spec.group = group_;
                spec.kib = item ? item->size / 1024 : 0;
                if (item && host.hostDeltaCatalogue)
                    spec.delta =
                        mrv::PlanForms(&host.hostDeltaCatalogue(), *item, host.localResMap(), pref_map);
                downloadingRequest.push_back(mrv::UpdateDownload::Start(name, base, spec));
            } catch (const std::exception&) {
                Logger::Log("后台下载文件错误：{0}", name);
            }
        }
    }
    // Files waiting for their sync keep the pass open, because a failed sync can still return
    // names to the list.
    bool passOver = downloadingRequest.empty() && commit_->Pending() == 0;
    if (passOver) IsDownloading = false;

    // Every 31st frame of the loop, and when a pass ends (the next one may wait a while).
    if (++recalNum >= 31 || passOver) {
        recalNum = 0;
        float inflight = 0;
        for (const auto& r : downloadingRequest)
            inflight +=
                r->delta ? static_cast<float>(r->ProgressKiB()) : static_cast<float>(r->kib) * r->progress();
        // Within a pass the figure never goes back (a failed download's part leaves the sum).
        m_totalsize = std::max(downloadedSize + inflight, passTotal_);
        // For example, 100 KiB done and 50 in flight show 150; if that download fails the sum
        // falls to 100, but 150 stays on display.
        passTotal_ = m_totalsize;
        // Rounded down, so 100 appears only when the whole total is reached; an empty total gives
        // 0 instead of a division by zero.
        percent = m_downloadSize > 0 ? std::floor(m_totalsize / m_downloadSize * 100) : 0;
    }
}
