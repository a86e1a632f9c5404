#pragma once
// Durability by group commit: installed files are handed over as they come, and a worker thread makes them
// durable in batches (fdatasync of the batch's files side by side, then fsync of their folders: nothing
// else on the disk is flushed). The main thread takes back
// the files of the batches that are durable; only then may they enter a downloaded-files record, so a crash
// or power loss never leaves a recorded file torn.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mrv {

class GroupCommit {
  public:
    // Makes `paths` (files under `root`) durable; returns 0 or an errno.
    using SyncFn = std::function<int(const std::string& root, const std::vector<std::string>& paths)>;

    explicit GroupCommit(std::string root, SyncFn sync = {});
    ~GroupCommit();  // finishes the batch being synced; the files handed over after it stay unrecorded
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    void Add(std::string path, std::string name);
    struct Done {
        std::string name;
        int err = 0;  // the batch could not be made durable
    };
    // The files whose batch has been synced since the last call, in the order added.
    std::vector<Done> Take();
    // Files added and not yet taken back.
    size_t Pending();

  private:
    void Run();

    std::string root_;
    SyncFn sync_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::pair<std::string, std::string>> queued_;  // path, name
    std::vector<Done> done_;
    size_t pending_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// The default sync: fdatasync of every file (on up to eight threads at once), then fsync of their folders.
// `root` is not used.
int SyncFiles(const std::string& root, const std::vector<std::string>& paths);

}  // namespace mrv
