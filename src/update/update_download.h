#pragma once
// One file download of an updater: the engine request plus the stall bookkeeping (`timeout` is the engine
// time of the last progress, `dprogress` the progress then).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/web_request.h"

namespace mrv {

class UpdateDownload {
  public:
    // Sends a GET for `baseUrl` + `name`; with `file` the body is streamed there (nothing is left there on
    // failure).
    static std::shared_ptr<UpdateDownload> Start(const std::string& name, const std::string& baseUrl,
                                                 const std::optional<std::string>& file = std::nullopt);

    bool IsDone() const { return !www || www->isDone(); }
    // None while running and on success.
    std::optional<std::string> error() const;
    float progress() const { return www ? www->downloadProgress() : 0.0f; }
    const std::vector<uint8_t>& bytes() const;
    void Dispose();

    std::string assetbundleName;
    std::string url;
    std::string file;  // where the body is streamed, or empty
    std::shared_ptr<engine::WebRequest> www;
    float timeout = 0;
    float dprogress = 0;
};

}  // namespace mrv
