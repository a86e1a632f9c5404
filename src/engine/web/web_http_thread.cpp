// The network thread: every http(s) transfer runs on one libcurl multi handle driven by one thread.
#include <curl/curl.h>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/web/web_file_sink.h"
#include "engine/web/web_transfer.h"

namespace engine {
namespace {

// A body kept in memory beyond this is refused; larger content goes to a file.
constexpr size_t kMaxMemoryBody = size_t{1} << 30;
// Bytes libcurl reads from a socket at once.
constexpr long kReadBuffer = 256L * 1024;

struct Active {
    CURL* easy = nullptr;
    std::shared_ptr<WebTransfer> t;
    WebTransferSpec spec;
    std::vector<uint8_t> buf;
    std::shared_ptr<FileSink> sink;  // the download file's writer, when the body goes to a file
    uint64_t resumeFrom = 0;         // bytes of the file that a range request continues
    int64_t rangeStart = -1;         // where the server's partial answer starts
    bool errorBody = false;          // the body is an error page: not written to the file
    bool discardPart = false;        // the file cannot be resumed
    curl_slist* headerList = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string reason;
    std::string range;
    std::vector<std::pair<std::string, std::string>> headers;
    uint64_t got = 0;
    int writeErrno = 0;
    bool tooLarge = false;
    bool sized = false;  // the announced length was read (and the body's storage reserved from it)
    int64_t total = -1;  // the announced length, -1 when unknown
    BodyDigest digest;

    ~Active() {
        if (sink && !sink->finished()) {
            TransferOutcome o;
            o.result = WebRequestResult::ConnectionError;
            o.error = "Request aborted";
            sink->Finish(std::move(o), spec.resume, false);
        }
        if (headerList) curl_slist_free_all(headerList);
    }
};

const char* ReasonPhrase(long code) {
    switch (code) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 416:
            return "Range Not Satisfiable";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return code < 500 ? "Client Error" : "Server Error";
    }
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// The first bytes of a body to a file: an error page is not written, and a resumed body goes on only where
// the server continues the file (206 from the offset asked); a whole body (200) starts the file over.
bool StartFileBody(Active* a) {
    long code = 0;
    curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200 || code >= 300) {
        a->errorBody = true;
        return true;
    }
    if (a->resumeFrom == 0) return true;
    if (code == 206 && a->rangeStart == static_cast<int64_t>(a->resumeFrom)) return true;
    if (code == 206) {
        a->discardPart = true;
        return false;
    }
    a->sink->Restart();
    a->resumeFrom = 0;
    return true;
}

size_t OnWrite(char* p, size_t size, size_t n, void* ud) {
    auto* a = static_cast<Active*>(ud);
    size_t len = size * n;
    if (a->t->abort) return 0;
    if (!a->sized) {
        // The body is that of the final response: its announced length no longer changes.
        a->sized = true;
        curl_off_t total = -1;
        curl_easy_getinfo(a->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (a->sink && !StartFileBody(a)) return 0;
        a->total = total >= 0 ? total + static_cast<int64_t>(a->resumeFrom) : -1;
        if (!a->sink && total > 0 && static_cast<uint64_t>(total) <= kMaxMemoryBody)
            a->buf.reserve(static_cast<size_t>(total));
    }
    if (a->errorBody) return len;
    if (a->spec.maxBytes >= 0 && a->resumeFrom + a->got + len > static_cast<uint64_t>(a->spec.maxBytes)) {
        a->tooLarge = true;
        return 0;
    }
    if (a->sink) {
        // A body sink that refused the body stops the transfer (its reason comes with the result).
        if (a->sink->failed()) return 0;
        a->sink->Write(p, len);
    } else {
        if (a->buf.size() + len > kMaxMemoryBody) {
            a->tooLarge = true;
            return 0;
        }
        a->buf.insert(a->buf.end(), p, p + len);
        if (a->spec.computeMd5) a->digest.Update(p, len);
    }
    a->got += len;
    a->t->Progress(a->resumeFrom + a->got, a->total);
    return len;
}

size_t OnHeader(char* p, size_t size, size_t n, void* ud) {
    auto* a = static_cast<Active*>(ud);
    std::string line(p, size * n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (redirect, 100-continue): earlier headers belong to another one.
        a->headers.clear();
        a->reason.clear();
        a->rangeStart = -1;
        auto sp1 = line.find(' ');
        auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
        if (sp2 != std::string::npos) a->reason = Trim(line.substr(sp2 + 1));
        return size * n;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) return size * n;
    std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (key.size() == 13 && strncasecmp(key.c_str(), "content-range", 13) == 0 &&
        strncasecmp(value.c_str(), "bytes ", 6) == 0) {
        char* end = nullptr;
        long long start = std::strtoll(value.c_str() + 6, &end, 10);
        if (end != value.c_str() + 6 && *end == '-') a->rangeStart = start;
    }
    if (a->spec.maxBytes >= 0 && key.size() == 14 && strncasecmp(key.c_str(), "content-length", 14) == 0) {
        // A body announced larger than the limit is refused before any of it arrives (redirects and errors
        // are not judged: their bodies are not what was asked for).
        long code = 0;
        curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &code);
        char* end = nullptr;
        unsigned long long announced = std::strtoull(value.c_str(), &end, 10);
        if (code == 206) announced += a->resumeFrom;
        if (code >= 200 && code < 300 && end != value.c_str() &&
            announced > static_cast<unsigned long long>(a->spec.maxBytes)) {
            a->tooLarge = true;
            return 0;
        }
    }
    a->headers.emplace_back(std::move(key), std::move(value));
    return size * n;
}

class HttpThread {
  public:
    HttpThread() {
        // Made first, so they outlive this thread's transfers at exit.
        StartFileThreads();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "mrv-net");
            Run();
        });
    }
    ~HttpThread() {
        stop_ = true;
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& a : active_) {
            curl_multi_remove_handle(multi_, a->easy);
            curl_easy_cleanup(a->easy);
        }
        active_.clear();
        for (CURL* e : spare_) curl_easy_cleanup(e);
        curl_multi_cleanup(multi_);
    }

    void Add(std::shared_ptr<WebTransfer> t, WebTransferSpec spec) {
        {
            std::lock_guard lock(mutex_);
            pending_.emplace_back(std::move(t), std::move(spec));
        }
        curl_multi_wakeup(multi_);
    }
    // A request was aborted: the waiting ones are looked through once more.
    void Wake() {
        aborts_ = true;
        curl_multi_wakeup(multi_);
    }

  private:
    void Run() {
        while (!stop_) {
            TakePending();
            if (!groups_.empty()) FillGroups();
            for (size_t i = 0; i < active_.size();) {
                if (active_[i]->t->abort)
                    Complete(i, CURLE_ABORTED_BY_CALLBACK);
                else
                    ++i;
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (size_t i = 0; i < active_.size(); ++i) {
                    if (active_[i]->easy == msg->easy_handle) {
                        Complete(i, msg->data.result);
                        break;
                    }
                }
            }
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
    }

    void TakePending() {
        std::deque<std::pair<std::shared_ptr<WebTransfer>, WebTransferSpec>> take;
        {
            std::lock_guard lock(mutex_);
            take.swap(pending_);
        }
        for (auto& [t, spec] : take) {
            if (!spec.group) {
                Begin(std::move(t), std::move(spec));
                continue;
            }
            Group& g = groups_[spec.group.get()];
            g.keep = spec.group;
            g.waiting.emplace_back(std::move(t), std::move(spec));
        }
        FillGroups();
    }

    // Starts waiting transfers of every group up to its limit; drops the aborted ones.
    void FillGroups() {
        // Looking through every waiting transfer only after an abort keeps a slot's refill independent of
        // how many wait.
        const bool scan = aborts_.exchange(false);
        for (auto it = groups_.begin(); it != groups_.end();) {
            Group& g = it->second;
            for (auto w = g.waiting.begin(); scan && w != g.waiting.end();) {
                if (w->first->abort) {
                    Active gone;
                    gone.t = std::move(w->first);
                    Publish(gone, WebRequestResult::ConnectionError, "Request aborted", 0);
                    w = g.waiting.erase(w);
                } else {
                    ++w;
                }
            }
            while (g.active < std::max(1, g.keep->limit()) && !g.waiting.empty()) {
                auto [t, spec] = std::move(g.waiting.front());
                g.waiting.pop_front();
                if (t->abort) {
                    Active gone;
                    gone.t = std::move(t);
                    Publish(gone, WebRequestResult::ConnectionError, "Request aborted", 0);
                    continue;
                }
                if (Begin(std::move(t), std::move(spec))) ++g.active;
            }
            if (g.active == 0 && g.waiting.empty())
                it = groups_.erase(it);
            else
                ++it;
        }
    }

    // False when the transfer ended at once (published already).
    bool Begin(std::shared_ptr<WebTransfer> t, WebTransferSpec spec) {
        auto a = std::make_unique<Active>();
        a->t = std::move(t);
        a->spec = std::move(spec);
        if (a->t->claimed.exchange(true)) {
            Publish(*a, WebRequestResult::ConnectionError, "Request aborted", 0);
            return false;
        }
        a->t->started = true;
        a->easy = TakeEasy();
        if (!a->easy) {
            Publish(*a, WebRequestResult::ConnectionError, "Cannot start the transfer", 0);
            return false;
        }
        CURL* e = a->easy;
        if (!a->spec.downloadFile.empty()) {
            std::string path = TempDownloadName(a->spec.downloadFile, a->spec.downloadDirect);
            // A temporary beside the target is moved there once complete.
            if (!a->spec.downloadDirect) a->spec.installPath = a->spec.downloadFile;
            a->spec.resume = a->spec.resume && a->spec.downloadDirect;
            struct stat st {};
            if (a->spec.resume && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
                a->resumeFrom = static_cast<uint64_t>(st.st_size);
                a->range = std::to_string(a->resumeFrom) + "-";
                curl_easy_setopt(e, CURLOPT_RANGE, a->range.c_str());
            }
            a->sink = FileSink::Make(a->t, a->spec, std::move(path), a->resumeFrom);
        } else if (a->spec.sink) {
            // The caller's sink (decoding into its own file) runs on a file thread too.
            a->sink = FileSink::Make(a->t, a->spec, std::string(), 0);
        } else if (a->spec.computeMd5) {
            a->digest.Start();
        }
        curl_easy_setopt(e, CURLOPT_URL, a->spec.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errbuf);
        // Larger reads than the default 16 KiB: a quarter of the socket reads, writes and digest calls.
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReadBuffer);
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
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a->spec.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, a->spec.body.data());
        }
        for (const auto& [k, v] : a->spec.headers)
            a->headerList = curl_slist_append(a->headerList, (k + ": " + v).c_str());
        if (a->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headerList);
        curl_multi_add_handle(multi_, e);
        active_.push_back(std::move(a));
        return true;
    }

    // Handles are kept for the next transfers (reset, their connections stay with the multi handle): a new
    // one per transfer costs more than its small file.
    CURL* TakeEasy() {
        if (spare_.empty()) return curl_easy_init();
        CURL* e = spare_.back();
        spare_.pop_back();
        return e;
    }
    void GiveBackEasy(CURL* e) {
        if (spare_.size() >= kSpareHandles) {
            curl_easy_cleanup(e);
            return;
        }
        curl_easy_reset(e);
        spare_.push_back(e);
    }

    void Complete(size_t index, CURLcode rc) {
        std::unique_ptr<Active> a = std::move(active_[index]);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(index));
        curl_multi_remove_handle(multi_, a->easy);
        long code = 0;
        curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &code);
        GiveBackEasy(a->easy);
        a->easy = nullptr;
        WebRequestResult r = WebRequestResult::Success;
        std::string err;
        if (a->t->abort) {
            r = WebRequestResult::ConnectionError;
            err = "Request aborted";
        } else if (a->tooLarge) {
            r = WebRequestResult::DataError;
            err = a->spec.maxBytes >= 0 ? TooLargeText(a->spec.maxBytes)
                                        : "Response too large to keep in memory";
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            r = WebRequestResult::ConnectionError;
            err = "Request timeout";
        } else if (rc != CURLE_OK) {
            r = WebRequestResult::ConnectionError;
            err = a->errbuf[0] ? std::string(a->errbuf) : std::string(curl_easy_strerror(rc));
        } else if (a->discardPart) {
            r = WebRequestResult::DataError;
            err = "The server answered the range " + a->range + " from another offset";
        } else if (code >= 400) {
            r = WebRequestResult::ProtocolError;
            err = "HTTP/1.1 " + std::to_string(code) + " " +
                  (a->reason.empty() ? ReasonPhrase(code) : a->reason);
        }
        std::shared_ptr<WebRequestGroup> group = a->spec.group;
        if (a->sink) {
            // The file thread publishes once the file is written, checked and in place. A part that cannot
            // be continued goes: refused ranges, oversized bodies (a write failure is the file thread's to
            // judge).
            const bool discard = a->discardPart || code == 416 || a->tooLarge;
            TransferOutcome o;
            o.result = r;
            o.error = std::move(err);
            o.code = code;
            o.headers = std::move(a->headers);
            o.tooLarge = a->tooLarge;
            a->sink->Finish(std::move(o), a->spec.resume, discard);
        } else {
            Publish(*a, r, std::move(err), code);
        }
        if (group) {
            auto it = groups_.find(group.get());
            if (it != groups_.end()) --it->second.active;
            // The freed slot is filled now, not at the next frame.
            FillGroups();
        }
    }

    // A body kept in memory (or none).
    void Publish(Active& a, WebRequestResult r, std::string err, long code) {
        TransferOutcome o;
        o.result = r;
        o.error = std::move(err);
        o.code = code;
        o.body = std::move(a.buf);
        o.headers = std::move(a.headers);
        o.received = a.got;
        if (r == WebRequestResult::Success && a.spec.computeMd5) o.md5 = a.digest.FinishHex();
        o.writeErrno = a.writeErrno;
        o.tooLarge = a.tooLarge;
        PublishOutcome(*a.t, std::move(o));
    }

    struct Group {
        std::shared_ptr<WebRequestGroup> keep;
        int active = 0;
        std::deque<std::pair<std::shared_ptr<WebTransfer>, WebTransferSpec>> waiting;
    };

    CURLM* multi_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> aborts_{false};
    static constexpr size_t kSpareHandles = 32;
    std::vector<CURL*> spare_;  // network thread only
    std::mutex mutex_;
    std::deque<std::pair<std::shared_ptr<WebTransfer>, WebTransferSpec>> pending_;
    std::vector<std::unique_ptr<Active>> active_;         // network thread only
    std::unordered_map<WebRequestGroup*, Group> groups_;  // network thread only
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

void WakeHttpThread() {
    if (g_started) Instance().Wake();
}

}  // namespace engine
