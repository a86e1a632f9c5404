/*
 * Passes file names through two lists under one mutex: Add fills the queue, the worker swaps it
 * out and syncs it, and Take empties the list of finished files. An entry counts as pending from
 * Add until Take, including the time of its sync.
 */
#include "update/group_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace mrv {

GroupCommit::GroupCommit(std::string root, SyncFn sync) : root_(std::move(root)), sync_(std::move(sync)) {
    if (!sync_) sync_ = SyncFiles;
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void GroupCommit::Add(std::string path, std::string name) {
    {
        std::lock_guard lock(mutex_);
        queued_.emplace_back(std::move(path), std::move(name));
        ++pending_;
        // The worker starts with the first file, so an object that is never used creates no
        // thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

std::vector<GroupCommit::Done> GroupCommit::Take() {
    std::vector<Done> out;
    std::lock_guard lock(mutex_);
    out.swap(done_);
    pending_ -= out.size();
    return out;
}

size_t GroupCommit::Pending() {
    std::lock_guard lock(mutex_);
    return pending_;
}

void GroupCommit::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
        // Stopping wins over a filled queue: files still waiting are neither synced nor reported.
        if (stop_) return;
        // Everything queued while the last sync ran forms the next batch.
        std::vector<std::pair<std::string, std::string>> batch;
        batch.swap(queued_);
        // The sync can be slow, so it runs unlocked and Add and Take do not wait for it.
        lock.unlock();
        std::vector<std::string> paths;
        paths.reserve(batch.size());
        for (auto& [p, n] : batch) paths.push_back(p);
        int err = sync_(root_, paths);
        lock.lock();
        // One result stands for the whole batch, so a single failing file marks all its companions
        // as failed.
        for (auto& [p, n] : batch) done_.push_back(Done{std::move(n), err});
    }
}

int SyncFiles(const std::string& root, const std::vector<std::string>& paths) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        int rc = ::syncfs(fd);
        ::close(fd);
        if (rc == 0) return 0;
    }
    std::set<std::string> folders;
    for (const auto& p : paths) {
        int f = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (f < 0) return errno;
        int rc = ::fdatasync(f);
        // errno is saved first because close may overwrite it.
        int e = errno;
        ::close(f);
        if (rc != 0) return e;
        // The set keeps each folder once, so many files in one folder cost a single fsync of it.
        folders.insert(std::filesystem::path(p).parent_path().string());
    }
    for (const auto& d : folders) {
        int f = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (f < 0) return errno;
        int rc = ::fsync(f);
        int e = errno;
        ::close(f);
        if (rc != 0) return e;
    }
    return 0;
}

}  // namespace mrv
