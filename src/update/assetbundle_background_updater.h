#pragma once
// The background updater: fetches the deferred part of the content (resource-map entries with flag 1) while
// the game runs, a few files at a time, each streamed to disk, checked against the server's resource map and
// only then moved into place. Can be paused and resumed; tells Lua through BackgroundDownloadFinish.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/frame/frame_task.h"
#include "engine/scene/behaviour.h"
#include "update/assetbundle_updater.h"
#include "update/group_commit.h"
#include "update/update_download.h"
#include "update/update_files.h"
#include "update/update_host.h"

class AssetbundleBackgroundUpdater : public engine::Behaviour {
  public:
    int MAX_DOWNLOAD_NUM = 2;
    float Time_OUT = 20;
    // Size and MD5 check of every download; only the update benchmark turns it off, to price it.
    bool verifyDownloads = true;
    // Records not yet in the background record are written in batches of this many.
    static constexpr int RECORD_BATCH = 100;

    bool StartCheckBackgroundUpdate(const std::string& version);
    void pause();
    void resume();
    void ChangLoadNum(int num) { MAX_DOWNLOAD_NUM = num; }
    // Installed files whose batch is not yet durable (neither downloading nor in DownLoadedList).
    size_t durablePending();

    engine::Task CheckBackgroundUpdateOrDownloadGame();
    engine::Task StartBackgroundUpdate();
    engine::Task BackgroundUpdateFinish(bool restart);

    void WriteString(const std::string& str);
    std::string ReadFromFile() const;
    void ClearFileContent();

    std::string filePath;
    float percent = 0;
    std::string serverResVersion;
    float m_totalsize = 0;
    float m_downloadSize = 0;
    bool IsDownloading = false;
    bool hasError = false;
    std::vector<std::string> needDownloadList;
    std::vector<std::string> DownLoadedList;
    std::vector<std::shared_ptr<mrv::UpdateDownload>> downloadingRequest;
    std::unordered_map<std::string, std::string> pref_map;
    std::string pref_str;
    std::string curLoadStr;
    int curLoadCount = 0;
    bool IsEndRead = false;
    UpdateErrorCode errorCode = UpdateErrorCode::NONE;
    bool isPause = false;
    int recalNum = 0;
    float downloadedSize = 0;

    // How the installed files are made durable; the default syncs the download root's file system.
    mrv::GroupCommit::SyncFn syncFiles;

    mrv::UpdateHost host;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void DownloadFrame();
    void Finished(const std::string& name);
    void TakeDurable();
    engine::Task NextPass();

    std::shared_ptr<engine::WebRequestGroup> group_;
    std::unique_ptr<mrv::GroupCommit> commit_;
    std::unordered_map<std::string, int> failedTimes_;
    std::unordered_map<std::string, float> fetchedKiB_;  // KiB a smaller form's download fetched in all
    mrv::RepeatedLines errors_;
    int failedPasses_ = 0;  // passes in a row that ended with files left
    float passTotal_ = 0;   // m_totalsize shown in this pass
};
