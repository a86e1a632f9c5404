#pragma once
// Web requests: GET/POST of http(s) addresses on the shared network thread, reads of file:// addresses and
// plain paths on the shared worker. The main thread sees results only when the frame loop polls
// (BackgroundPoll::PollAll), so every getter is stable within a frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/web_poll.h"

namespace engine {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataError };

struct WebTransfer;  // state shared with the background thread, behind its lock

// Requests sent with one group run at most `limit` at once on the network thread, in the order sent: the
// network thread starts the next one as soon as one ends, without waiting for a frame.
class WebRequestGroup {
  public:
    explicit WebRequestGroup(int limit) : limit_(limit) {}
    void SetLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_.load(); }

  private:
    std::atomic<int> limit_;
};

// Takes a response body in place of memory or a file, on the thread that performs the transfer (to decode it
// as it arrives). A sink serves one request.
class WebBodySink {
  public:
    virtual ~WebBodySink() = default;
    // The next bytes of the body; false (with the reason) stops the transfer with a data error.
    virtual bool Write(const uint8_t* p, size_t n, std::string& error) = 0;
    // After the last byte of a transfer that succeeded; false turns it into a data error.
    virtual bool Finish(std::string& error) = 0;
};

class WebRequest : public Polled, public std::enable_shared_from_this<WebRequest> {
  public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/x-www-form-urlencoded");
    ~WebRequest() override;  // an unfinished request is aborted

    // Settings; read by SendWebRequest, ignored afterwards.
    int timeout = 0;  // seconds for the whole transfer, 0 = no limit
    void SetRequestHeader(std::string name, std::string value);
    // Writes the body to `path` instead of memory (through a temporary beside it, renamed on success);
    // nothing is left at `path` when the request fails or is aborted.
    void SetDownloadFile(std::string path);
    // Writes straight to `path` (itself a temporary of the caller's); it is removed when the request fails.
    void SetDownloadFileDirect(std::string path);
    // The body may hold at most this many bytes (-1: no limit beyond the memory cap): the transfer stops as
    // soon as it holds more, and at once when the server announces a larger length.
    int64_t maxBytes = -1;
    // The body's MD5, computed on the network thread as the bytes arrive (md5Hex() once done).
    bool computeMd5 = false;
    // The body goes to this sink instead of memory or the download file (maxBytes still bounds it).
    std::shared_ptr<WebBodySink> bodySink;
    // Runs the transfer in `group` (at most its limit at once).
    std::shared_ptr<WebRequestGroup> group;
    // With a direct download file: the finished body is moved here by the thread that wrote it, once
    // `verifyBody` (when set) accepted it, so the file is in place when the request is done.
    std::string installPath;
    // Judges a finished body by its size and MD5 (lower-case hex) on the writing thread: "" accepts it,
    // anything else refuses it (the text becomes the error, refused() is true, the file is removed).
    std::function<std::string(uint64_t size, const std::string& md5)> verifyBody;
    // With a direct download file: a file already there is continued with a range request (a 206 answer
    // appends to it, a 200 starts it over, a 416 removes it), and a transfer that fails or is aborted
    // part-way keeps what it wrote for the next attempt. The digest covers the old bytes and the new.
    bool resume = false;

    void SendWebRequest();
    // Stops the transfer; the request is done at once with a connection error "Request aborted".
    void Abort();
    // Aborts the request only if its transfer has not begun, and then it never will: true when withdrawn.
    bool Withdraw();
    // Abort plus release of the received data.
    void Dispose();

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    const std::string& downloadFile() const { return downloadFile_; }
    bool isSent() const { return sent_; }
    bool isDone() const { return done_; }
    float downloadProgress() const;
    float progress() const { return downloadProgress(); }
    uint64_t downloadedBytes() const { return received_; }
    // The announced body length, -1 when unknown.
    int64_t expectedBytes() const { return expected_; }
    // The network thread has begun the transfer (a request of a full group waits for a slot first).
    bool transferStarted() const { return started_; }
    // 32 lower-case hex digits of the body received, with computeMd5; empty otherwise or on failure.
    const std::string& md5Hex() const { return md5_; }
    // The errno of a failed write of the download file, 0 when none failed.
    int writeErrno() const { return writeErrno_; }
    // The body was refused for exceeding maxBytes.
    bool tooLarge() const { return tooLarge_; }
    // verifyBody refused the body.
    bool refused() const { return refused_; }
    long responseCode() const { return responseCode_; }
    WebRequestResult result() const { return result_; }
    // Empty while in progress and on success.
    const std::string& error() const { return error_; }
    const std::vector<uint8_t>& data() const { return data_; }
    // Moves the received bytes out (data() is empty afterwards), for an owner that keeps them.
    std::vector<uint8_t> TakeData() { return std::move(data_); }
    // The body as UTF-8 text, without a leading byte-order mark.
    std::string text() const;
    std::string GetResponseHeader(const std::string& name) const;

    // Called once on the main thread, in the poll in which the request becomes done.
    void OnCompleted(std::function<void(WebRequest&)> cb) { completed_ = std::move(cb); }

    bool PollOnce() override;

  private:
    WebRequest(std::string url, std::string method);
    void Finish(WebRequestResult r, std::string error);
    void CancelTransfer();

    std::string url_;
    std::string method_;
    std::string body_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string downloadFile_;
    bool downloadDirect_ = false;
    std::shared_ptr<WebTransfer> transfer_;
    bool started_ = false;
    std::string md5_;
    int writeErrno_ = 0;
    bool tooLarge_ = false;
    bool refused_ = false;
    bool sent_ = false;
    bool done_ = false;
    uint64_t received_ = 0;
    int64_t expected_ = -1;
    long responseCode_ = 0;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    std::vector<uint8_t> data_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::function<void(WebRequest&)> completed_;
};

}  // namespace engine
