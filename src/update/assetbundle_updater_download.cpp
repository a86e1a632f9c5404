// The foreground updater's per-frame download loop: takes back the files made durable, polls the downloads
// handed to the transfer layer, installs the finished ones, keeps the transfer layer supplied (it runs at
// most fifteen at once and refills a slot as soon as a download ends) and reports progress.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "assetbundles/asset_bundle_utility.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/frame/time.h"
#include "update/assetbundle_updater.h"
#include "update/content_check.h"
#include "update/delta_stage.h"
#include "update/language_manager.h"
#include "update/update_files.h"

namespace {

std::string TwoDecimals(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Whole KiB, rounded down: 1500 bytes count as 1 and anything under 1024 as 0. A name the resource
// map doesn't know arrives here as null and weighs nothing in the progress.
int KiB(const DownloadItem* item) {
    return item ? item->size / 1024 : 0;
}

}  // namespace

// Null when the host offers no catalogue; callers also have to test Empty(), since the catalogue
// is cleared when the server has none.
const mrv::DeltaCatalogue* AssetbundleUpdater::Catalogue() const {
    return host.hostDeltaCatalogue ? &host.hostDeltaCatalogue() : nullptr;
}

// Falls back to the full file size when there is no catalogue, or when PlanFiles yields no forms
// for this item.
double AssetbundleUpdater::PlannedBytes(const DownloadItem& item) const {
    const mrv::DeltaCatalogue* catalogue = Catalogue();
    if (!catalogue || catalogue->Empty()) return item.size;
    auto forms = mrv::PlanForms(catalogue, item, host.localResMap(), record_);
    return forms ? static_cast<double>(forms->plannedBytes()) : item.size;
}

// Moves files from commit_ to the finished ones. A file enters the record only once its batch is
// durable, so a resumed update doesn't count on content that a crash could still lose.
void AssetbundleUpdater::TakeDurable(const mrv::ResMap& map) {
    if (!commit_) return;
    std::string record;
    for (auto& d : commit_->Take()) {
        const DownloadItem* item = map.Find(d.name);
        if (d.err) {
            errors_.Error(engine::Format("cannot make {0} durable: {1} (errno {2})", d.name,
                                         std::string(std::strerror(d.err)), d.err));
            errorCode = UpdateErrorCode::WRITE_FAILED;
            writeErrno = d.err;
            hasError = true;
            // The file is queued again, and hasError keeps DownloadFrame from refilling in this
            // same frame.
            mrv::GiveBack(needDownloadList, failedTimes_, d.name);
            continue;
        }
        DownLoadedList.push_back(d.name);
        auto fetched = fetchedKiB_.find(d.name);
        // A smaller form counts with what it really fetched, matching the correction made to
        // downloadSize when its download ended.
        downloadedKiB += fetched != fetchedKiB_.end() ? fetched->second : KiB(item);
        failedTimes_.erase(d.name);
        if (item && !item->name.empty()) record += mrv::RecordEntry(d.name, item->md5);
    }
    // One append per durable batch.
    if (!record.empty()) WriteString(record);
}

void AssetbundleUpdater::Refill(const mrv::ResMap& map, const std::string& root) {
    if (!group_) group_ = std::make_shared<engine::WebRequestGroup>(MAX_DOWNLOAD_NUM);
    // Set again on each refill because MAX_DOWNLOAD_NUM can change while the group lives on.
    group_->SetLimit(MAX_DOWNLOAD_NUM);
    // With the default of 15 slots this is 15 * (1 + 32) = 495 requests, running and waiting
    // together. The lower bound of 1 keeps the window open even for a limit of zero or less.
    const size_t window = static_cast<size_t>(std::max(1, MAX_DOWNLOAD_NUM)) * (1 + WAITING_PER_SLOT);
    std::string base = Setting::SERVER_RESOURCE_ADDR + "v" + serverResVersion_ + "/";
    while (downloadingRequest.size() < window && !needDownloadList.empty()) {
        // Names are taken from the back, so whatever was put on the list last starts first.
        std::string name = std::move(needDownloadList.back());
        needDownloadList.pop_back();
        const DownloadItem* item = map.Find(name);
        auto target = mrv::SafeDownloadPath(root, name);
        mrv::DownloadSpec spec;
        spec.group = group_;
        spec.kib = KiB(item);
        if (target) mrv::PlanFileDownload(spec, root, name, *target, verifyDownloads ? item : nullptr);
        if (target && item && Catalogue() && !Catalogue()->Empty())
            spec.delta = mrv::PlanForms(Catalogue(), *item, host.localResMap(), record_);
        downloadingRequest.push_back(mrv::UpdateDownload::Start(name, base, spec));
    }
}

// One frame of the loop. The order matters: durable files are taken and downloads polled first, so
// that a failure from either is known before deciding whether to refill.
void AssetbundleUpdater::DownloadFrame() {
    const mrv::ResMap& map = host.hostResMap();
    const std::string root = AssetBundleUtility::GetPersistentDataPath();
    if (!commit_) commit_ = std::make_unique<mrv::GroupCommit>(root, syncFiles);
    TakeDurable(map);
    const std::vector<std::string> failed = mrv::PollDownloads(
        downloadingRequest, map, root, *commit_, verifyDownloads, Time_OUT,
        [this](mrv::UpdateDownload& r, const mrv::DownloadFailure& f) {
            if (f.code == UpdateErrorCode::WRITE_FAILED && f.refusal) {
                writeErrno = f.refusal->err;
                errors_.Error("cannot write " + (f.target ? *f.target : r.assetbundleName) + ": " +
                              f.refusal->why);
            } else if (f.refusal && r.error() && !(r.www && r.www->refused())) {
                errors_.Error("download failed : " + r.url + " " + mrv::QuoteShort(f.refusal->why));
            } else if (f.refusal) {
                errors_.Error("downloaded file refused : " + r.assetbundleName + " (" +
                              mrv::QuoteShort(f.refusal->why) + ")");
            } else if (f.code == UpdateErrorCode::TIME_OUT) {
                errors_.Error("download stalled : " + r.url);
            }
            errorCode = f.code;
            hasError = true;
            return true;
        },
        [this](mrv::UpdateDownload& r) {
            if (!r.delta) return;
            // The total grows by what forms given up cost.
            fetchedKiB_[r.assetbundleName] = r.FetchedKiB();
            // Planned at 300 KiB but fetched 420 after a fallback: the total grows by 120, and
            // TakeDurable later adds the full 420 to the finished sum.
            downloadSize += r.FetchedKiB() - r.plannedKiB;
        });
    // After a failure the pass starts nothing new: what still waits for a slot goes back on the list, and the
    // failed files after it, so they are taken first.
    if (hasError) mrv::ReturnWaiting(downloadingRequest, needDownloadList);
    for (const std::string& name : failed) mrv::GiveBack(needDownloadList, failedTimes_, name);
    if (!hasError) Refill(map, root);
    // Installed files still waiting for their sync keep the pass open. After a failure it can end
    // with names left in needDownloadList, because running downloads finish but nothing is
    // refilled.
    if (downloadingRequest.empty() && commit_->Pending() == 0) isDownloading = false;
    ShowDownloadProgress();
}

void AssetbundleUpdater::ShowDownloadProgress() {
    double sum = downloadedKiB;
    for (const auto& r : downloadingRequest)
        sum += r->delta ? r->ProgressKiB() : static_cast<int>(r->progress() * r->kib);
    // A file between installation and its sync is in neither part of the sum, so the raw figure
    // can dip; the maximum hides that as well.
    sum = std::max(sum, passShownKiB_);
    passShownKiB_ = sum;
    // With nothing to download, or no known sizes, the bar stays at 0 instead of dividing by zero.
    float value = downloadSize > 0 ? static_cast<float>(sum / downloadSize) : 0.0f;
    ShowProgress(value);
    // The percentage is rounded up, so 0.421 shows as 43 and anything above 0.99 already as 100;
    // the sizes beside it turn KiB into MiB.
    ShowText(LanguageManager::get("temp16") + std::to_string(static_cast<int>(std::ceil(value * 100))) +
             "%(" + TwoDecimals(sum / 1024) + "M/" + TwoDecimals(downloadSize / 1024) + "M)     " +
             LanguageManager::get("temp17") + "(" + std::to_string(DownLoadedList.size()) + "/" +
             std::to_string(totalFileNum) + ")");
}
