// The foreground updater's per-frame download loop: polls the downloads in flight, checks and installs the
// finished ones, refills the fifteen slots and reports progress.
#include <cmath>
#include <cstdio>

#include "assetbundles/asset_bundle_utility.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/time.h"
#include "update/assetbundle_updater.h"
#include "update/content_check.h"
#include "update/language_manager.h"
#include "update/update_files.h"

namespace {

std::string TwoDecimals(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

int KiB(const mrv::ResMap& map, const std::string& name) {
    const DownloadItem* item = map.Find(name);
    return item ? item->size / 1024 : 0;
}

}  // namespace

void AssetbundleUpdater::DownloadFrame() {
    const mrv::ResMap& map = host.hostResMap();
    const std::string root = AssetBundleUtility::GetPersistentDataPath();
    for (size_t i = downloadingRequest.size(); i-- > 0;) {
        std::shared_ptr<mrv::UpdateDownload> r = downloadingRequest[i];
        const std::string& name = r->assetbundleName;
        UpdateErrorCode failure = UpdateErrorCode::NONE;
        if (r->IsDone() && !r->error()) {
            const DownloadItem* item = map.Find(name);
            std::optional<std::string> bad;
            if (!item)
                bad = "not in the resource map";
            else if (verifyDownloads)
                bad = mrv::CheckDownloadedBytes(r->bytes(), *item);
            auto path = mrv::SafeDownloadPath(root, name);
            if (bad) {
                Logger::LogError("downloaded file refused : {0} ({1})", name, *bad);
                failure = UpdateErrorCode::DOWNLOAD_FAILED;
            } else if (!path) {
                Logger::LogError("refused file name from the server: {0}", name);
                failure = UpdateErrorCode::WRITE_FAILED;
            } else if (GameUtility::SafeWriteAllBytes(*path, r->bytes())) {
                downloadingRequest.erase(downloadingRequest.begin() + static_cast<long>(i));
                DownLoadedList.push_back(name);
                if (!item->name.empty()) WriteString(mrv::RecordEntry(name, item->md5));
                r->Dispose();
                continue;
            } else {
                failure = UpdateErrorCode::WRITE_FAILED;
            }
        } else if (r->IsDone()) {
            Logger::LogError("download failed : {0} {1}", r->url, *r->error());
            failure = UpdateErrorCode::DOWNLOAD_FAILED;
        } else if (!r->www) {
            failure = UpdateErrorCode::DOWNLOAD_FAILED;
        } else {
            float p = r->progress();
            if (p > r->dprogress) {
                r->dprogress = p;
                r->timeout = engine::Time::time();
            }
            if (engine::Time::time() - r->timeout <= Time_OUT) continue;
            Logger::LogError("download stalled : {0}", r->url);
            failure = UpdateErrorCode::TIME_OUT;
        }
        errorCode = failure;
        hasError = true;
        needDownloadList.push_back(name);
        downloadingRequest.erase(downloadingRequest.begin() + static_cast<long>(i));
        r->Dispose();
    }

    if (!hasError) {
        std::string base = Setting::SERVER_RESOURCE_ADDR + "v" + serverResVersion_ + "/";
        while (static_cast<int>(downloadingRequest.size()) < MAX_DOWNLOAD_NUM && !needDownloadList.empty()) {
            std::string name = std::move(needDownloadList.back());
            needDownloadList.pop_back();
            downloadingRequest.push_back(mrv::UpdateDownload::Start(name, base));
        }
    }
    if (downloadingRequest.empty()) isDownloading = false;

    double sum = 0;
    for (const std::string& n : DownLoadedList) sum += KiB(map, n);
    for (const auto& r : downloadingRequest)
        sum += static_cast<int>(r->progress() * KiB(map, r->assetbundleName));
    float value = downloadSize > 0 ? static_cast<float>(sum / downloadSize) : 0.0f;
    ShowProgress(value);
    ShowText(LanguageManager::get("temp16") + std::to_string(static_cast<int>(std::ceil(value * 100))) +
             "%(" + TwoDecimals(sum / 1024) + "M/" + TwoDecimals(downloadSize / 1024) + "M)     " +
             LanguageManager::get("temp17") + "(" + std::to_string(DownLoadedList.size()) + "/" +
             std::to_string(totalFileNum) + ")");
}
