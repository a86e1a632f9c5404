#pragma once
// Internal: what a web request shares with the thread that performs it. The background side writes under
// `mutex`; the main thread copies under the same lock when it polls. `abort` is the one signal going back.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/web_request.h"

struct evp_md_ctx_st;  // OpenSSL's digest context

namespace engine {

struct WebTransferSpec {
    std::string url;
    std::string method;  // "GET" or "POST"
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string downloadFile;     // empty: into memory
    bool downloadDirect = false;  // write downloadFile itself, not a temporary beside it
    int timeoutSeconds = 0;
    int64_t maxBytes = -1;
    bool computeMd5 = false;
    std::shared_ptr<WebRequestGroup> group;
    std::shared_ptr<WebBodySink> sink;
    // With a download file: where the finished body is moved once `verifyBody` accepted it.
    std::string installPath;
    std::function<std::string(uint64_t size, const std::string& md5)> verifyBody;
    bool resume = false;
};

struct WebTransfer {
    std::atomic<bool> abort{false};
    std::atomic<bool> started{false};
    // Taken once: by the thread that begins the transfer, or by a withdrawal before it began (then it
    // never begins).
    std::atomic<bool> claimed{false};
    // Progress is published without the lock: the main thread reads it every frame while the background
    // side updates it with every chunk, and a lock there would make the two wait on each other.
    std::atomic<uint64_t> received{0};
    std::atomic<int64_t> expected{-1};
    // Set under mutex once the fields below are final; read without it to skip the lock until then.
    std::atomic<bool> finished{false};

    std::mutex mutex;
    // Guarded by mutex.
    long responseCode = 0;
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string md5;
    int writeErrno = 0;
    bool tooLarge = false;
    bool refused = false;  // verifyBody refused the body

    void Progress(uint64_t got, int64_t total) {
        received.store(got, std::memory_order_relaxed);
        if (total >= 0) expected.store(total, std::memory_order_relaxed);
    }
};

// What a finished transfer reports.
struct TransferOutcome {
    WebRequestResult result = WebRequestResult::Success;
    std::string error;
    long code = 0;
    std::vector<uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    uint64_t received = 0;
    std::string md5;
    int writeErrno = 0;
    bool tooLarge = false;
    bool refused = false;
};
// Publishes `o` under the transfer's lock (an abort that came first wins).
void PublishOutcome(WebTransfer& t, TransferOutcome o);

// The one network thread (libcurl multi interface) and the workers for files and decoding.
void StartHttpTransfer(std::shared_ptr<WebTransfer> t, WebTransferSpec spec);
void WakeHttpThread();
void StartFileTransfer(std::shared_ptr<WebTransfer> t, WebTransferSpec spec);

// Final step shared by both: moves a finished temp file into place, or removes it (a direct download is its
// own temp: it stays on success).
bool CommitDownloadFile(const std::string& tmp, const std::string& finalPath, bool success, std::string& err);
// The file a download is written to: a temporary beside the final path, or the path itself when direct.
// Creates the parent folders.
std::string TempDownloadPath(const std::string& finalPath, bool direct = false);
// The same name without creating anything.
std::string TempDownloadName(const std::string& finalPath, bool direct = false);
// Creates (or empties) `path` for writing, making its parent folders only when they are missing: a file
// descriptor, or -1 with errno set.
int OpenDownloadFile(const std::string& path);

// Incremental MD5 of a body as it arrives.
class BodyDigest {
  public:
    BodyDigest() = default;
    ~BodyDigest();
    BodyDigest(const BodyDigest&) = delete;
    BodyDigest& operator=(const BodyDigest&) = delete;
    void Start();
    void Update(const void* p, size_t n);
    std::string FinishHex();  // "" when never started

  private:
    ::evp_md_ctx_st* ctx_ = nullptr;
};

// Why a body is refused by its limit.
std::string TooLargeText(int64_t maxBytes);

}  // namespace engine
