#include "update/assetbundle_background_updater.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "assetbundles/asset_bundle_utility.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/application.h"
#include "engine/player_prefs.h"
#include "engine/time.h"
#include "update/content_check.h"
#include "update/update_files.h"

namespace {
// Suffix of a download on its way to disk; it becomes the real file only once checked.
constexpr const char* kPartSuffix = ".mrvpart";
}  // namespace

void AssetbundleBackgroundUpdater::Awake() {
    host = mrv::MakeDefaultUpdateHost();
    filePath = (std::filesystem::path(engine::Application::persistentDataPath()) / "backgroundLoad_map.txt")
                   .string();
}

void AssetbundleBackgroundUpdater::Update() {
    if (IsDownloading && IsEndRead) DownloadFrame();
}

bool AssetbundleBackgroundUpdater::StartCheckBackgroundUpdate(const std::string& version) {
    if (IsDownloading || !needDownloadList.empty() ||
        engine::PlayerPrefs::GetInt("backgroundDownloaded", 0) == 1)
        return false;
    IsEndRead = false;
    serverResVersion = version;
    StartCoroutine(CheckBackgroundUpdateOrDownloadGame());
    return true;
}

void AssetbundleBackgroundUpdater::pause() {
    IsDownloading = false;
    isPause = true;
}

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
            if (rec != pref_map.end() && rec->second == item.md5) continue;
            if (!mrv::IsSafeDownloadName(item.name)) {
                Logger::LogError("refused file name from the server: {0}", item.name);
                continue;
            }
            needDownloadList.push_back(item.name);
        }
        for (size_t i = needDownloadList.size(); i-- > 0;) {
            if (needDownloadList[i].empty()) {
                needDownloadList.erase(needDownloadList.begin() + static_cast<long>(i));
                continue;
            }
            if (const DownloadItem* item = server.Find(needDownloadList[i]))
                m_downloadSize += static_cast<float>(item->size);
        }
        m_downloadSize /= 1024;
        IsEndRead = true;
    }
    if (needDownloadList.empty()) co_return;
    downloadingRequest.clear();
    IsDownloading = true;
    hasError = false;
    while (IsDownloading || isPause) co_await engine::NextFrame{};
    if (!needDownloadList.empty()) co_await StartBackgroundUpdate();
    co_await BackgroundUpdateFinish(false);
}

engine::Task AssetbundleBackgroundUpdater::StartBackgroundUpdate() {
    do {
        downloadingRequest.clear();
        IsDownloading = true;
        hasError = false;
        while (IsDownloading || isPause) co_await engine::NextFrame{};
    } while (!needDownloadList.empty());
}

engine::Task AssetbundleBackgroundUpdater::BackgroundUpdateFinish(bool) {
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
    std::FILE* f = std::fopen(filePath.c_str(), "ab");
    bool ok = f && std::fwrite(str.data(), 1, str.size(), f) == str.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) Logger::LogError("cannot append to the background record {0}", filePath);
}

std::string AssetbundleBackgroundUpdater::ReadFromFile() const {
    return GameUtility::SafeReadAllText(filePath).value_or(std::string());
}

void AssetbundleBackgroundUpdater::ClearFileContent() {
    std::error_code ec;
    if (std::filesystem::exists(filePath, ec)) std::filesystem::resize_file(filePath, 0, ec);
    if (ec) Logger::LogError("cannot empty the background record {0}: {1}", filePath, ec.message());
}

// ---- the per-frame loop

void AssetbundleBackgroundUpdater::Finished(const std::shared_ptr<mrv::UpdateDownload>& r) {
    const mrv::ResMap& map = host.hostResMap();
    const std::string& name = r->assetbundleName;
    DownLoadedList.push_back(name);
    if (const DownloadItem* item = map.Find(name)) {
        curLoadStr += mrv::RecordEntry(name, item->md5);
        if (++curLoadCount >= RECORD_BATCH) {
            WriteString(curLoadStr);
            curLoadStr.clear();
            curLoadCount = 0;
        }
        downloadedSize += static_cast<float>(item->size / 1024);
    }
}

void AssetbundleBackgroundUpdater::DownloadFrame() {
    const mrv::ResMap& map = host.hostResMap();
    const std::string root = AssetBundleUtility::GetPersistentDataPath();
    for (size_t i = downloadingRequest.size(); i-- > 0;) {
        std::shared_ptr<mrv::UpdateDownload> r = downloadingRequest[i];
        const std::string& name = r->assetbundleName;
        UpdateErrorCode failure = UpdateErrorCode::NONE;
        bool dispose = true;
        if (r->IsDone() && !r->error()) {
            const DownloadItem* item = map.Find(name);
            auto target = mrv::SafeDownloadPath(root, name);
            std::optional<std::string> bad;
            if (!item)
                bad = "not in the resource map";
            else if (verifyDownloads)
                bad = mrv::CheckDownloadedFile(r->file, *item);
            std::error_code ec;
            if (bad) {
                Logger::LogError("downloaded file refused : {0} ({1})", name, *bad);
                failure = UpdateErrorCode::DOWNLOAD_FAILED;
            } else if (!target) {
                failure = UpdateErrorCode::WRITE_FAILED;
            } else if (std::filesystem::rename(r->file, *target, ec); ec) {
                Logger::LogError("cannot install {0}: {1}", name, ec.message());
                failure = UpdateErrorCode::WRITE_FAILED;
            } else {
                downloadingRequest.erase(downloadingRequest.begin() + static_cast<long>(i));
                Finished(r);
                r->Dispose();
                continue;
            }
            std::filesystem::remove(r->file, ec);
        } else if (r->IsDone()) {
            bool writeFailed = r->www && r->www->result() == engine::WebRequestResult::DataError;
            failure = writeFailed ? UpdateErrorCode::WRITE_FAILED : UpdateErrorCode::DOWNLOAD_FAILED;
            dispose = false;
        } else if (!r->www) {
            failure = UpdateErrorCode::DOWNLOAD_FAILED;
        } else {
            float p = r->progress();
            if (p > r->dprogress) {
                r->dprogress = p;
                r->timeout = engine::Time::time();
            }
            if (engine::Time::time() - r->timeout <= Time_OUT) continue;
            failure = UpdateErrorCode::TIME_OUT;
        }
        errorCode = failure;
        hasError = true;
        needDownloadList.push_back(name);
        downloadingRequest.erase(downloadingRequest.begin() + static_cast<long>(i));
        if (dispose) r->Dispose();
    }

    if (!hasError) {
        std::string base = Setting::SERVER_RESOURCE_ADDR + "v" + serverResVersion + "/";
        while (static_cast<int>(downloadingRequest.size()) < MAX_DOWNLOAD_NUM && !needDownloadList.empty()) {
            std::string name = std::move(needDownloadList.back());
            needDownloadList.pop_back();
            auto target = mrv::SafeDownloadPath(root, name);
            try {
                if (!target) throw std::runtime_error("refused file name");
                GameUtility::CheckFileAndCreateDirWhenNeeded(*target);
                downloadingRequest.push_back(mrv::UpdateDownload::Start(name, base, *target + kPartSuffix));
            } catch (const std::exception&) {
                Logger::Log("后台下载文件错误：{0}", name);
            }
        }
    }
    if (downloadingRequest.empty()) IsDownloading = false;

    if (++recalNum >= 31) {
        recalNum = 0;
        float inflight = 0;
        for (const auto& r : downloadingRequest)
            if (const DownloadItem* item = map.Find(r->assetbundleName))
                inflight += static_cast<float>(item->size / 1024) * r->progress();
        m_totalsize = downloadedSize + inflight;
        percent = m_downloadSize > 0 ? std::floor(m_totalsize / m_downloadSize * 100) : 0;
    }
}
