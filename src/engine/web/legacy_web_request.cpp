/*
 * Wraps a WebRequest that is sent as soon as the object is constructed: a GET for a bare address,
 * a POST when a form or body is given. The accessors read from that request, so their results
 * depend on how far it has got.
 */
#include "engine/web/legacy_web_request.h"

#include "engine/assets/texture2d.h"

namespace engine {

LegacyWebRequest::LegacyWebRequest(std::string url) : request_(WebRequest::Get(std::move(url))) {
    request_->SendWebRequest();
}

LegacyWebRequest::LegacyWebRequest(std::string url, const WebForm& form) {
    std::vector<uint8_t> body = form.data();
    request_ = WebRequest::Post(std::move(url), std::string(body.begin(), body.end()), form.contentType());
    request_->SendWebRequest();
}

LegacyWebRequest::LegacyWebRequest(std::string url, const std::vector<uint8_t>& body,
                                   const std::map<std::string, std::string>& headers) {
    request_ = WebRequest::Post(std::move(url), std::string(body.begin(), body.end()));
    // Headers go on before the request is sent.
    for (const auto& [k, v] : headers) request_->SetRequestHeader(k, v);
    request_->SendWebRequest();
}

std::string LegacyWebRequest::error() const {
    // Disposing an unfinished request reports an abort; one that had finished keeps its own
    // result.
    if (disposed_ && !request_->isDone()) return "Request aborted";
    return request_->error();
}

std::map<std::string, std::string> LegacyWebRequest::responseHeaders() const {
    std::map<std::string, std::string> out;
    // Just these four names are looked up, and those with an empty value are left out.
    for (const char* name : {"Content-Type", "Content-Length", "Last-Modified", "ETag"}) {
        std::string v = request_->GetResponseHeader(name);
        if (!v.empty()) out[name] = v;
    }
    return out;
}

std::shared_ptr<Texture2D> LegacyWebRequest::texture() const {
    // Null until the request finishes without error. Each later call decodes the data into a new
    // texture.
    if (!request_->isDone() || !request_->error().empty()) return nullptr;
    auto t = Texture2D::Create(2, 2);
    if (!t->LoadImage(request_->data())) return nullptr;
    return t.shared();
}

void LegacyWebRequest::Dispose() {
    disposed_ = true;
    request_->Dispose();
}

}  // namespace engine
