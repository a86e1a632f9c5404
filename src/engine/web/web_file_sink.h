#pragma once
// Internal: a download body on its way to a file. The network thread hands the bytes over as they arrive
// and goes on receiving; one of a few file threads creates the file, writes and hashes the bytes, and at
// the end checks the body, moves it into place and publishes the result. Every step of one body runs on
// the same file thread, in order, so the network thread never waits on the disk or the digest (only when
// the file threads are far behind).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_transfer.h"

namespace engine {

// Starts the file threads (the network thread does, before it runs, so they outlive it at exit).
void StartFileThreads();

class FileSink : public std::enable_shared_from_this<FileSink> {
  public:
    // `path` is the file written; `resumeFrom` bytes of it are already there and the body continues them
    // (0: a new body, the file is created or emptied). With an empty `path` the bytes go to `spec.sink`
    // instead (which writes its own file).
    static std::shared_ptr<FileSink> Make(std::shared_ptr<WebTransfer> t, const WebTransferSpec& spec,
                                          std::string path, uint64_t resumeFrom);

    // Network thread only.
    void Write(const char* p, size_t n);
    // The server sent the whole body instead of the rest: the file starts over.
    void Restart();
    // Once, when the transfer ended. `keepPart`: a failed body stays for a later resume; `discardPart`: it
    // goes whatever the rest says.
    void Finish(TransferOutcome o, bool keepPart, bool discardPart);
    bool finished() const { return finished_; }
    // The caller's sink refused the body: the transfer may stop.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }

    // Runs `path`'s end on the calling thread: checks a successful body with `spec.verifyBody` and moves it
    // to `spec.installPath` (both when set), or removes it. Updates `o` (result, error, refused, errno).
    static void Conclude(const WebTransferSpec& spec, const std::string& path, uint64_t size,
                         const std::string& md5, TransferOutcome& o, bool keepPart);

  private:
    FileSink() = default;
    void Post(std::vector<uint8_t> bytes, int op, TransferOutcome* o = nullptr, bool keep = false);
    // File thread.
    bool Open();
    void DoWrite(const std::vector<uint8_t>& bytes);
    void DoRestart();
    void DoFinish(TransferOutcome o, bool keep);

    std::shared_ptr<WebTransfer> t_;
    WebTransferSpec spec_;
    std::string path_;
    int thread_ = 0;
    bool finished_ = false;  // network thread
    // File thread only.
    uint64_t resumeFrom_ = 0;
    uint64_t written_ = 0;
    int fd_ = -1;
    int errno_ = 0;
    BodyDigest digest_;
    std::string sinkError_;
    std::atomic<bool> failed_{false};
};

}  // namespace engine
