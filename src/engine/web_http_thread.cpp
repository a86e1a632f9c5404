// The network thread: every http(s) transfer runs on one libcurl multi handle driven by one thread.
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/web_transfer.h"

namespace engine {
namespace {

// A body kept in memory beyond this is refused; larger content goes to a file.
constexpr size_t kMaxMemoryBody = size_t{1} << 30;

// State of one running transfer. libcurl keeps raw pointers into it (callback data, errbuf,
// headerList), so it lives on the heap and must keep its address until the easy handle is cleaned
// up; moving the unique_ptr is fine. The destructor does not release easy: Complete and
// ~HttpThread do that first.
struct Active {
    CURL* easy = nullptr;
    std::shared_ptr<WebTransfer> t;
    WebTransferSpec spec;
    std::vector<uint8_t> buf;
    FILE* file = nullptr;
    std::string tmp;
    curl_slist* headerList = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    uint64_t got = 0;
    bool writeFailed = false;
    bool tooLarge = false;

    // Closes before removing. A tmp still set means Publish has not settled the file, as when the
    // program exits during a download, so the partial file is deleted.
    ~Active() {
        if (file) std::fclose(file);
        if (!tmp.empty()) std::remove(tmp.c_str());
        if (headerList) curl_slist_free_all(headerList);
    }
};

// Used when a status of 400 or more came without a reason text, as in HTTP/2. Codes outside the
// table fall back by range: 418 gives "Client Error", 507 gives "Server Error".
const char* ReasonPhrase(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 416: return "Range Not Satisfiable";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return code < 500 ? "Client Error" : "Server Error";
    }
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Takes one chunk from libcurl. Returning 0 for a non-empty chunk makes libcurl end the transfer
// with a write error, so the cause is left in writeFailed, tooLarge or the abort flag, which
// Complete checks before the curl code. An unknown content length arrives as -1, and Progress then
// leaves expected alone.
size_t OnWrite(char* p, size_t size, size_t n, void* ud) {
    auto* a = static_cast<Active*>(ud);
    size_t len = size * n;
    if (a->t->abort) return 0;
    if (a->file) {
        if (std::fwrite(p, 1, len, a->file) != len) {
            a->writeFailed = true;
            return 0;
        }
    } else {
        if (a->buf.size() + len > kMaxMemoryBody) {
            a->tooLarge = true;
            return 0;
        }
        a->buf.insert(a->buf.end(), p, p + len);
    }
    a->got += len;
    curl_off_t total = -1;
    curl_easy_getinfo(a->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    a->t->Progress(a->got, static_cast<int64_t>(total));
    return len;
}

// Called per header line. From "HTTP/1.1 404 Not Found" the text after the second space, "Not
// Found", becomes the reason; without a second space it stays empty. Other lines split at the
// first colon, so "Host: a:80" gives "Host" and "a:80". Lines without a colon, such as the blank
// one ending the headers, are skipped.
size_t OnHeader(char* p, size_t size, size_t n, void* ud) {
    auto* a = static_cast<Active*>(ud);
    std::string line(p, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (redirect, 100-continue): earlier headers belong to another one.
        a->headers.clear();
        a->reason.clear();
        auto sp1 = line.find(' ');
        auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
        if (sp2 != std::string::npos) a->reason = Trim(line.substr(sp2 + 1));
        return size * n;
    }
    auto colon = line.find(':');
    if (colon != std::string::npos) a->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return size * n;
}

class HttpThread {
public:
    HttpThread() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }
    // The thread is joined before active_ is touched, since it alone uses that list until then.
    // Each easy handle leaves the multi handle and is cleaned up before its Active, whose memory
    // libcurl points into, is destroyed.
    ~HttpThread() {
        stop_ = true;
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& a : active_) {
            curl_multi_remove_handle(multi_, a->easy);
            curl_easy_cleanup(a->easy);
        }
        active_.clear();
        curl_multi_cleanup(multi_);
    }

    void Add(std::shared_ptr<WebTransfer> t, WebTransferSpec spec) {
        {
            std::lock_guard lock(mutex_);
            pending_.emplace_back(std::move(t), std::move(spec));
        }
        curl_multi_wakeup(multi_);
    }
    void Wake() { curl_multi_wakeup(multi_); }

private:
    void Run() {
        while (!stop_) {
            TakePending();
            for (size_t i = 0; i < active_.size();) {
                // Complete erases entry i, so the next one moves into its place and i must not
                // advance.
                if (active_[i]->t->abort) Complete(i, CURLE_ABORTED_BY_CALLBACK);
                else ++i;
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (size_t i = 0; i < active_.size(); ++i) {
                    if (active_[i]->easy == msg->easy_handle) {
                        // The result is copied into the call here; msg must not be read
                        // afterwards, because Complete removes the handle and libcurl then
                        // invalidates the message.
                        Complete(i, msg->data.result);
                        break;
                    }
                }
            }
            // Sleeps until socket activity, a wakeup or 100 ms. A wakeup sent before the poll
            // starts still makes it return at once, so a request added just after TakePending is
            // not held up.
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
    }

    void TakePending() {
        std::deque<std::pair<std::shared_ptr<WebTransfer>, WebTransferSpec>> take;
        {
            std::lock_guard lock(mutex_);
            take.swap(pending_);
        }
        for (auto& [t, spec] : take) Begin(std::move(t), std::move(spec));
    }

    void Begin(std::shared_ptr<WebTransfer> t, WebTransferSpec spec) {
        auto a = std::make_unique<Active>();
        a->t = std::move(t);
        a->spec = std::move(spec);
        a->easy = curl_easy_init();
        if (!a->easy) {
            Publish(*a, WebRequestResult::ConnectionError, "Cannot start the transfer", 0);
            return;
        }
        if (!a->spec.downloadFile.empty()) {
            a->tmp = TempDownloadPath(a->spec.downloadFile);
            a->file = a->tmp.empty() ? nullptr : std::fopen(a->tmp.c_str(), "wb");
            if (!a->file) {
                // Nothing was opened, so neither Publish nor ~Active may commit or delete that
                // name.
                a->tmp.clear();
                curl_easy_cleanup(a->easy);
                Publish(*a, WebRequestResult::DataError, "Cannot create the download file " + a->spec.downloadFile, 0);
                return;
            }
        }
        CURL* e = a->easy;
        curl_easy_setopt(e, CURLOPT_URL, a->spec.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errbuf);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (a->spec.timeoutSeconds > 0)
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(a->spec.timeoutSeconds) * 1000L);
        if (a->spec.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes. Without it
            // the copy would stop at the first zero byte, sending 2 of 5 bytes for a body whose
            // third byte is zero.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a->spec.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, a->spec.body.data());
        }
        for (const auto& [k, v] : a->spec.headers) a->headerList = curl_slist_append(a->headerList, (k + ": " + v).c_str());
        if (a->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headerList);
        curl_multi_add_handle(multi_, e);
        active_.push_back(std::move(a));
    }

    // Ends the transfer at index and publishes its outcome. The order of the checks matters: an
    // abort, a failed write and the memory limit can also surface as a curl error, so they are
    // tested before rc. A status of 400 or more counts as a failure, yet its code, headers and
    // in-memory body are still published.
    void Complete(size_t index, CURLcode rc) {
        std::unique_ptr<Active> a = std::move(active_[index]);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(index));
        curl_multi_remove_handle(multi_, a->easy);
        long code = 0;
        curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &code);
        curl_easy_cleanup(a->easy);
        a->easy = nullptr;
        if (a->file) {
            // Buffered bytes may reach the disk only here, so a failed close counts as a failed
            // write.
            if (std::fclose(a->file) != 0) a->writeFailed = true;
            a->file = nullptr;
        }
        WebRequestResult r = WebRequestResult::Success;
        std::string err;
        if (a->t->abort) {
            r = WebRequestResult::ConnectionError;
            err = "Request aborted";
        } else if (a->writeFailed) {
            r = WebRequestResult::DataError;
            err = "Failed to write the download file " + a->spec.downloadFile;
        } else if (a->tooLarge) {
            r = WebRequestResult::DataError;
            err = "Response too large to keep in memory";
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            r = WebRequestResult::ConnectionError;
            err = "Request timeout";
        } else if (rc != CURLE_OK) {
            r = WebRequestResult::ConnectionError;
            err = a->errbuf[0] ? std::string(a->errbuf) : std::string(curl_easy_strerror(rc));
        } else if (code >= 400) {
            r = WebRequestResult::ProtocolError;
            err = "HTTP/1.1 " + std::to_string(code) + " " + (a->reason.empty() ? ReasonPhrase(code) : a->reason);
        }
        Publish(*a, r, std::move(err), code);
    }

    // Settles the file and fills the shared fields under the transfer's lock. Abort is read again
    // because it may have come since Complete looked; the temporary is then removed instead of
    // moved into place.
    void Publish(Active& a, WebRequestResult r, std::string err, long code) {
        std::lock_guard lock(a.t->mutex);
        if (!a.tmp.empty()) {
            bool ok = r == WebRequestResult::Success && !a.t->abort;
            std::string commitErr;
            if (!CommitDownloadFile(a.tmp, a.spec.downloadFile, ok, commitErr) && ok) {
                r = WebRequestResult::DataError;
                err = commitErr;
            }
            a.tmp.clear();
        }
        if (a.t->abort) {
            r = WebRequestResult::ConnectionError;
            err = "Request aborted";
        }
        a.t->received = a.got;
        a.t->responseCode = code;
        a.t->result = r;
        a.t->error = std::move(err);
        a.t->body = std::move(a.buf);
        a.t->headers = std::move(a.headers);
        // Set last: a reader that sees it without the lock may count on the fields above being
        // final.
        a.t->finished = true;
    }

    CURLM* multi_ = nullptr;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<std::pair<std::shared_ptr<WebTransfer>, WebTransferSpec>> pending_;
    std::vector<std::unique_ptr<Active>> active_;  // network thread only
    std::thread thread_;
};

std::atomic<bool> g_started{false};

HttpThread& Instance() {
    static HttpThread t;
    g_started = true;
    return t;
}

}  // namespace

void StartHttpTransfer(std::shared_ptr<WebTransfer> t, WebTransferSpec spec) {
    Instance().Add(std::move(t), std::move(spec));
}

// Does nothing before the first transfer, so a wake-up does not start the thread just to have it
// look at an empty list.
void WakeHttpThread() {
    if (g_started) Instance().Wake();
}

}  // namespace engine
