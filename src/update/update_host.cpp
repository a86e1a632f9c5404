#include "update/update_host.h"

#include <mutex>

namespace mrv {

namespace {

// hostDeltaCatalogue stays empty, so test it before calling: an empty std::function throws. The
// maps are static, hence shared by all copies of this host.
UpdateHost Unwired() {
    UpdateHost h;
    h.doString = [](const std::string&) {};
    h.isGlobalSet = [](const std::string&) { return false; };
    h.callGlobal = [](const std::string&, const std::string&) {};
    h.hostResMap = []() -> ResMap& {
        static ResMap map;
        return map;
    };
    h.localResMap = []() -> ResMap& {
        static ResMap map;
        return map;
    };
    h.cleanup = []() -> engine::Task { co_return; };
    h.restart = [] {};
    h.startGame = [] {};
    h.packageName = [] { return std::string(); };
    h.appVersion = [] { return std::string(); };
    h.noticeVersion = [] { return std::string(); };
    h.setAppVersion = [](const std::string&) {};
    return h;
}

std::mutex& HostMutex() {
    static std::mutex m;
    return m;
}

UpdateHost& Installed() {
    static UpdateHost host = Unwired();
    return host;
}

}  // namespace

void SetUpdateHost(UpdateHost host) {
    std::lock_guard<std::mutex> lock(HostMutex());
    Installed() = std::move(host);
}

UpdateHost CurrentUpdateHost() {
    std::lock_guard<std::mutex> lock(HostMutex());
    return Installed();
}

}  // namespace mrv
