#pragma once
// The foreground updater: brings the installed content to the server's target version before play. The Lua
// launcher attaches it, asks for the target version, starts the check and answers its dialogs by setting
// globals; the updater downloads up to fifteen files at a time into the download root, checks each against
// the server's resource map, records every finished file so an interrupted update resumes, and finally
// installs the new version and resource map.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/frame/frame_task.h"
#include "engine/scene/behaviour.h"
#include "update/group_commit.h"
#include "update/update_download.h"
#include "update/update_files.h"
#include "update/update_host.h"

class AssetbundleUpdater : public engine::Behaviour {
  public:
    using DeleSetText = std::function<void(const std::string&)>;
    using DeleSetPrg = std::function<void(float)>;
    using DeleSetVis = std::function<void(bool)>;

    static inline int MAX_DOWNLOAD_NUM = 15;
    // Downloads handed to the transfer layer beyond those running, per slot: a slot is refilled on the
    // network thread as soon as its download ends, not at the next frame.
    static constexpr int WAITING_PER_SLOT = 32;
    float Time_OUT = 20;
    // Size and MD5 check of every download; only the update benchmark turns it off, to price it.
    bool verifyDownloads = true;

    // ---- called by the launcher
    // A new callback is told the current value at the next change.
    void SetDeleSetText(DeleSetText cb) {
        cbSetText = std::move(cb);
        shownText_.reset();
    }
    void SetDeleSetPrg(DeleSetPrg cb) {
        cbSetPrg = std::move(cb);
        shownProgress_.reset();
    }
    void SetDeleSetVis(DeleSetVis cb) { cbSetVis = std::move(cb); }
    void StartR();
    void GetTargetVersion(const std::string& file);
    bool isNeedUpdate() const { return true; }
    void StartCheckUpdate();
    void clearAssetBundles();
    void OnLoadLogin();
    const std::string& serverResVersion() const { return serverResVersion_; }
    void setServerResVersion(std::string v) { serverResVersion_ = std::move(v); }

    // ---- frame tasks
    engine::Task TryGetTargetVersion(std::string file);
    engine::Task GetUrlList();
    engine::Task CheckUpdateOrDownloadGame();
    engine::Task CheckGameUpdate(bool isInternal);
    engine::Task CheckIfNeededUpdate(bool isInternal);
    engine::Task GetHostManifest(std::string downloadManifestUrl, bool isInternal);
    // The server's catalogue of smaller forms into the host's (emptied when there is none or it is refused).
    engine::Task GetDeltaCatalogue();
    // Sends the catalogue's requests (once per check); GetDeltaCatalogue waits for them.
    void SendDeltaCatalogue();
    engine::Task StartUpdate();
    engine::Task UpdateFinish(bool restart);
    engine::Task coClearAssetBundles();
    engine::Task OnLoadLoginIEnumerator();
    engine::Task GetDownloadAssetBundlesSize();
    engine::Task StartGame();
    engine::Task InitSDK() { co_return; }

    // ---- the downloaded-files record
    void WriteString(const std::string& str);
    std::string ReadFromFile() const;
    void ClearFileContent();

    static std::string KBSizeToString(double kbSize);

    // ---- state (read by scripts and tests)
    std::string _LoadfilePath;
    std::string curLoadStr;
    bool IsEndRead = false;
    std::string appVersionPath;
    std::string clientResVersion;
    int totalFileNum = 0;
    bool isDownloading = false;
    bool hasError = false;
    std::vector<std::string> needDownloadList;
    std::vector<std::string> DownLoadedList;
    std::vector<std::shared_ptr<mrv::UpdateDownload>> downloadingRequest;
    double downloadSize = 0;
    int totalDownloadCount = 0;
    std::vector<uint8_t> host_map;
    std::string pref_str;
    int retry = 0;
    UpdateErrorCode errorCode = UpdateErrorCode::NONE;
    DeleSetText cbSetText;
    DeleSetPrg cbSetPrg;
    DeleSetVis cbSetVis;
    std::unordered_map<std::string, int> lookup;
    // Set by GetUrlList.
    bool needFullPackage = false;
    bool needResUpdate = false;
    std::string noticeUrl;
    // KiB of the files in DownLoadedList (the progress sum of the finished ones).
    double downloadedKiB = 0;
    // errno of the last failed write (0 when the last write failure had none).
    int writeErrno = 0;
    // How the installed files are made durable; the default syncs the download root's file system.
    mrv::GroupCommit::SyncFn syncFiles;

    // The services the updater calls; set at creation, replaceable before use.
    mrv::UpdateHost host;

    // Installed files whose batch is not yet durable (neither downloading nor in DownLoadedList).
    size_t durablePending() { return commit_ ? commit_->Pending() : 0; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void DownloadFrame();
    void TakeDurable(const mrv::ResMap& map);
    void Refill(const mrv::ResMap& map, const std::string& root);
    void ShowDownloadProgress();
    const mrv::DeltaCatalogue* Catalogue() const;
    // Bytes the download of `item` fetches: its first form's.
    double PlannedBytes(const DownloadItem& item) const;
    engine::Task RetryPause();
    // The callbacks hear of a value only when it differs from the last one they were told.
    void ShowText(const std::string& s);
    void ShowProgress(float v);
    void ShowVisible(bool v) const;
    void RunLua(const std::string& statement) const;
    bool GlobalSet(const std::string& path) const;
    engine::Task ShowCheckAndWait(std::string title, std::string msg, std::string button, std::string global);
    engine::Task RestartGame();
    std::string VersionFolderUrl() const;

    std::string serverResVersion_;
    std::shared_ptr<engine::WebRequestGroup> group_;
    std::unique_ptr<mrv::GroupCommit> commit_;
    std::unordered_map<std::string, int> failedTimes_;
    std::unordered_map<std::string, std::string> record_;  // the downloaded-files record as read by the check
    std::unordered_map<std::string, double> fetchedKiB_;   // KiB a smaller form's download fetched in all
    std::shared_ptr<engine::WebRequest> deltaReq_, deltaSig_;
    std::string deltaKey_;
    mrv::RepeatedLines errors_;
    int fetchFailures_ = 0;  // fetches in a row that failed, for the pause before the next
    std::optional<std::string> shownText_;
    std::optional<float> shownProgress_;
    // The download progress shown in this pass (KiB): it never goes back within a pass, though a failed
    // download's part leaves the sum; a new pass starts from what is finished.
    double passShownKiB_ = 0;
};
