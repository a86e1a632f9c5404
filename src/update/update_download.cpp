#include "update/update_download.h"

#include "engine/time.h"

namespace mrv {

std::shared_ptr<UpdateDownload> UpdateDownload::Start(const std::string& name, const std::string& baseUrl,
                                                      const std::optional<std::string>& file) {
    auto d = std::make_shared<UpdateDownload>();
    d->assetbundleName = name;
    d->url = baseUrl + name;
    d->www = engine::WebRequest::Get(d->url);
    if (file) {
        d->file = *file;
        d->www->SetDownloadFile(*file);
    }
    d->timeout = engine::Time::time();
    d->www->SendWebRequest();
    return d;
}

std::optional<std::string> UpdateDownload::error() const {
    if (!www) return std::string("no request");
    if (!www->isDone() || www->result() == engine::WebRequestResult::Success) return std::nullopt;
    return www->error().empty() ? std::string("request failed") : www->error();
}

const std::vector<uint8_t>& UpdateDownload::bytes() const {
    static const std::vector<uint8_t> none;
    return www ? www->data() : none;
}

void UpdateDownload::Dispose() {
    if (www) www->Dispose();
    www.reset();
}

}  // namespace mrv
