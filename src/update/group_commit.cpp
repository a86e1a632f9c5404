/*
 * Hands installed files to one worker thread that makes them durable batch by batch, so a caller
 * of Add never waits for a sync. A path and name go from queued_ into a batch local to Run, and
 * the name ends up in done_ with the batch's result, where Take collects it. The queues, pending_
 * and stop_ are shared under mutex_, which is released while the sync runs.
 */
#include "update/group_commit.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
        // Set under the mutex, or the worker could test the flag, miss the change and then sleep
        // through the notification.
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
        // The first Add starts the worker; testing under the lock keeps two callers from both
        // starting one.
        if (!thread_.joinable())
            thread_ = std::thread([this] {
                pthread_setname_np(pthread_self(), "mrv-durable");
                Run();
            });
    }
    wake_.notify_all();
}

std::vector<GroupCommit::Done> GroupCommit::Take() {
    std::vector<Done> out;
    std::lock_guard lock(mutex_);
    out.swap(done_);
    // The count falls only here, so it covers files queued, being synced and done: with 5 added
    // and 3 done, Take leaves 2.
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
        if (stop_) return;
        // Everything queued while the last sync ran forms the next batch.
        std::vector<std::pair<std::string, std::string>> batch;
        batch.swap(queued_);
        lock.unlock();
        std::vector<std::string> paths;
        paths.reserve(batch.size());
        for (auto& [p, n] : batch) paths.push_back(p);
        int err = sync_(root_, paths);
        lock.lock();
        // One result stands for the whole batch, so a single failing file marks its neighbours
        // failed too.
        for (auto& [p, n] : batch) done_.push_back(Done{std::move(n), err});
    }
}

namespace {

int SyncOne(const std::string& path, bool folder) {
    int f = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (f < 0) return errno;
    int rc = folder ? ::fsync(f) : ::fdatasync(f);
    // Saved before close, which may overwrite errno.
    int e = rc == 0 ? 0 : errno;
    ::close(f);
    return e;
}

// Syncs of one batch run side by side: the device takes them together, and a file system with a journal
// commits them at once.
constexpr size_t kSyncThreads = 8;

}  // namespace

int SyncFiles(const std::string& root, const std::vector<std::string>& paths) {
    (void)root;
    std::atomic<size_t> next{0};
    std::atomic<int> err{0};
    auto work = [&] {
        // The counter gives each index to one thread; after an error no further file is started.
        for (size_t i; (i = next.fetch_add(1)) < paths.size() && err == 0;) {
            int e = SyncOne(paths[i], false);
            if (e) {
                int none = 0;
                err.compare_exchange_strong(none, e);
            }
        }
    };
    // The calling thread works too: 20 files need 7 helpers, 3 need 2. For no files nothing is
    // subtracted, as 0 - 1 would wrap around.
    const size_t helpers = std::min(kSyncThreads, paths.size()) - (paths.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    if (err) return err;
    // Then each folder, so the names (moved into place before the batch) are durable too.
    std::set<std::string> folders;
    for (const auto& p : paths) folders.insert(std::filesystem::path(p).parent_path().string());
    for (const auto& d : folders)
        if (int e = SyncOne(d, true)) return e;
    return 0;
}

}  // namespace mrv
