#pragma once
// The older one-call web request: made with its URL (and a form or body for a POST) it starts at once;
// the caller polls isDone and reads text, bytes and error. Built on WebRequest.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/web/web_form.h"
#include "engine/web/web_request.h"

namespace engine {

class Texture2D;

class LegacyWebRequest {
  public:
    explicit LegacyWebRequest(std::string url);
    LegacyWebRequest(std::string url, const WebForm& form);
    LegacyWebRequest(std::string url, const std::vector<uint8_t>& body,
                     const std::map<std::string, std::string>& headers = {});

    const std::string& url() const { return request_->url(); }
    bool isDone() const { return disposed_ || request_->isDone(); }
    bool IsDone() const { return isDone(); }
    float progress() const { return request_->progress(); }
    uint64_t bytesDownloaded() const { return request_->downloadedBytes(); }
    // Empty while in flight and on success.
    std::string error() const;
    std::string text() const { return request_->text(); }
    std::vector<uint8_t> bytes() const { return request_->data(); }
    std::map<std::string, std::string> responseHeaders() const;
    // The body decoded as an image; null while in flight or when it is not one.
    std::shared_ptr<Texture2D> texture() const;
    void Dispose();

  private:
    std::shared_ptr<WebRequest> request_;
    bool disposed_ = false;
};

}  // namespace engine
