/*
 * Runs one web or file request from the main thread: settings are copied into a spec, a background
 * transfer does the work, and polling brings the outcome back. SendWebRequest picks the HTTP or
 * file route by the address and registers the request; PollOnce then copies progress each frame
 * and, once the transfer is finished, takes its results under the lock. Sending failures, aborts
 * and normal completion all end in Finish, which sets the done flag and runs the callback. The
 * transfer object is the state shared with the background side.
 */
#include "engine/web/web_request.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/web/web_transfer.h"

namespace engine {
namespace {

// Only `s` is lowered, so `prefix` must already be lower case.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsHttp(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// "scheme://..." with a scheme other than http(s) and file cannot be served.
bool HasOtherScheme(const std::string& url) {
    auto pos = url.find("://");
    // A plain path such as "data/a.bin" has no "://" and goes on to the file route, as does text
    // that starts with it.
    if (pos == std::string::npos || pos == 0) return false;
    for (size_t i = 0; i < pos; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return !StartsWithNoCase(url, "file://");
}

}  // namespace

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), "POST"));
    r->body_ = std::move(body);
    r->headers_.emplace_back("Content-Type", std::move(contentType));
    return r;
}

// Cancels without Finish, so dropping an unfinished request never runs its completion callback.
WebRequest::~WebRequest() {
    if (!done_) CancelTransfer();
}

// The background side commits a download file under the same lock after checking the flag, so after this
// either the file was never moved into place or it is removed here.
void WebRequest::CancelTransfer() {
    if (!transfer_) return;
    {
        std::lock_guard lock(transfer_->mutex);
        transfer_->abort = true;
        if (transfer_->finished && transfer_->result == WebRequestResult::Success && !downloadFile_.empty()) {
            std::error_code ec;
            std::filesystem::remove(downloadFile_, ec);
        }
    }
    WakeHttpThread();
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    for (auto& h : headers_) {
        if (h.first == name) {
            h.second = std::move(value);
            return;
        }
    }
    headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetDownloadFile(std::string path) {
    downloadFile_ = std::move(path);
    downloadDirect_ = false;
}

void WebRequest::SetDownloadFileDirect(std::string path) {
    downloadFile_ = std::move(path);
    downloadDirect_ = true;
}

void WebRequest::SendWebRequest() {
    if (sent_) return;
    sent_ = true;
    if (url_.empty()) {
        // No transfer exists yet, so the callback runs inside this call rather than in a later
        // poll.
        Finish(WebRequestResult::ConnectionError, "Cannot resolve destination host: empty address");
        return;
    }
    if (!IsHttp(url_) && HasOtherScheme(url_)) {
        Finish(WebRequestResult::ConnectionError, "Unsupported protocol: " + url_);
        return;
    }
    transfer_ = std::make_shared<WebTransfer>();
    // The initializers are positional and must keep the member order of WebTransferSpec. A
    // negative timeout becomes 0, meaning no limit.
    WebTransferSpec spec{
        url_,     method_,    body_, headers_, downloadFile_, downloadDirect_, std::max(0, timeout),
        maxBytes, computeMd5, group, bodySink, installPath,   verifyBody,      resume};
    if (IsHttp(url_))
        StartHttpTransfer(transfer_, std::move(spec));
    else
        StartFileTransfer(transfer_, std::move(spec));
    // The weak reference lets the owner end the request by dropping it; the poll list does not
    // keep it alive.
    BackgroundPoll::Register(weak_from_this());
}

void WebRequest::Abort() {
    if (done_) return;
    CancelTransfer();
    // Makes a later SendWebRequest do nothing when the abort came before sending.
    sent_ = true;
    Finish(WebRequestResult::ConnectionError, "Request aborted");
}

bool WebRequest::Withdraw() {
    if (done_) return false;
    // The exchange is atomic, so only the first side to set the flag wins; finding it already set
    // means it is too late to withdraw.
    if (transfer_ && transfer_->claimed.exchange(true)) return false;
    Abort();
    return true;
}

void WebRequest::Dispose() {
    Abort();
    data_.clear();
    data_.shrink_to_fit();
    transfer_.reset();
}

void WebRequest::Finish(WebRequestResult r, std::string error) {
    done_ = true;
    result_ = r;
    error_ = std::move(error);
    if (completed_) {
        // Moved out first so the callback runs at most once and may install another without
        // destroying itself while running.
        auto cb = std::move(completed_);
        completed_ = nullptr;
        cb(*this);
    }
}

bool WebRequest::PollOnce() {
    if (done_ || !transfer_) return true;
    received_ = transfer_->received.load(std::memory_order_relaxed);
    expected_ = transfer_->expected.load(std::memory_order_relaxed);
    started_ = transfer_->started.load(std::memory_order_relaxed);
    if (!transfer_->finished.load(std::memory_order_acquire)) return false;
    WebRequestResult r = WebRequestResult::InProgress;
    std::string err;
    {
        std::lock_guard lock(transfer_->mutex);
        // Read again because more bytes may have arrived between the first load and the finished
        // flag.
        received_ = transfer_->received.load(std::memory_order_relaxed);
        responseCode_ = transfer_->responseCode;
        r = transfer_->result;
        err = std::move(transfer_->error);
        md5_ = std::move(transfer_->md5);
        writeErrno_ = transfer_->writeErrno;
        tooLarge_ = transfer_->tooLarge;
        refused_ = transfer_->refused;
        data_ = std::move(transfer_->body);
        responseHeaders_ = std::move(transfer_->headers);
    }
    // Called after the lock is released: the callback may call Dispose, which can free the
    // transfer and the mutex in it.
    Finish(r, std::move(err));
    return true;
}

float WebRequest::downloadProgress() const {
    if (done_) return 1.0f;
    if (expected_ <= 0) return 0.0f;
    float p = static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_));
    // With 200 of 200 bytes received this still gives 0.99; 1 is kept for a done request, failed
    // ones included.
    return std::clamp(p, 0.0f, 0.99f);
}

std::string WebRequest::text() const {
    size_t skip = 0;
    if (data_.size() >= 3 && data_[0] == 0xEF && data_[1] == 0xBB && data_[2] == 0xBF) skip = 3;
    return std::string(data_.begin() + static_cast<std::ptrdiff_t>(skip), data_.end());
}

// Names match in any letter case and the first match wins; a missing header and an empty one both
// give "".
std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string want = lower(name);
    for (const auto& h : responseHeaders_)
        if (lower(h.first) == want) return h.second;
    return {};
}

}  // namespace engine
