// The updater's single fetches: target version, URL list, server resource map (with its signature) and size
// list. Each failure that needs the player goes through the launcher's dialog and is retried after the
// answer.
#include <memory>

#include "assetbundles/res_map.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/time.h"
#include "engine/web_request.h"
#include "update/assetbundle_updater.h"
#include "update/build_utils.h"
#include "update/content_check.h"
#include "update/language_manager.h"
#include "update/update_files.h"
#include "util/qvmod_json.h"

namespace {

std::shared_ptr<engine::WebRequest> SendGet(const std::string& url) {
    auto req = engine::WebRequest::Get(url);
    req->SendWebRequest();
    return req;
}

bool Succeeded(const engine::WebRequest& r) {
    return r.isDone() && r.result() == engine::WebRequestResult::Success;
}

// A catalogue is refused whole when any of its names could leave the download root.
bool NamesAreSafe(const mrv::ResMap& map) {
    bool ok = true;
    for (const DownloadItem& item : map)
        if (!mrv::IsSafeDownloadName(item.name)) {
            Logger::LogError("refused file name from the server: {0}", item.name);
            ok = false;
        }
    return ok;
}

}  // namespace

engine::Task AssetbundleUpdater::TryGetTargetVersion(std::string file) {
    for (;;) {
        auto req = SendGet(Setting::SERVER_RESOURCE_ADDR + file);
        while (!req->isDone()) co_await engine::NextFrame{};
        if (Succeeded(*req)) {
            serverResVersion_ = req->text();
            req->Dispose();
            RunLua("LauncherMain.GetTargetVersionSuccess(\"" + mrv::LuaStringBody(serverResVersion_) + "\")");
            co_return;
        }
        Logger::LogError("target version fetch failed: {0} {1}", req->url(), req->error());
        co_await ShowCheckAndWait(LanguageManager::get("temp2"), LanguageManager::get("temp3"),
                                  LanguageManager::get("temp4"), "IEnumerator");
        req->Dispose();
    }
}

engine::Task AssetbundleUpdater::GetUrlList() {
    std::string query = engine::Format("package={0}&app_version={1}&res_version={2}&notice_version={3}",
                                       host.packageName ? host.packageName() : std::string(),
                                       host.appVersion ? host.appVersion() : std::string(), clientResVersion,
                                       host.noticeVersion ? host.noticeVersion() : std::string());
    (void)query;  // built for the log of a failed answer; the request carries neither body nor headers
    std::vector<uint8_t> bytes;
    for (;;) {
        auto req = engine::WebRequest::Post(Setting::START_UP_URL(), std::string());
        req->SendWebRequest();
        // The time-out runs on engine time; when it passes the answer counts as "no bytes".
        float started = engine::Time::time();
        while (!(req->isDone() || engine::Time::time() - started >= 10.0f)) co_await engine::NextFrame{};
        if (Succeeded(*req))
            bytes = req->data();
        else
            Logger::LogError("url list request failed ({0}): {1}", query,
                             req->isDone() ? req->error() : "time-out");
        req->Dispose();
        if (!bytes.empty()) break;
        co_await engine::NextFrame{};
    }
    std::string text(bytes.begin(), bytes.end());
    mrv::JsonValue json = QvModJSON::jsonDecode(text);
    const mrv::JsonObject* obj = json.AsObject();
    auto field = [obj](const char* key) -> const std::string* {
        if (!obj) return nullptr;
        auto it = obj->find(key);
        return it == obj->end() ? nullptr : it->second.AsString();
    };
    if (auto v = field("serverlist")) Setting::SERVER_LIST_URL = *v;
    if (auto v = field("verifying")) Setting::LOGIN_URL = *v;
    if (auto v = field("logserver")) Setting::REPORT_ERROR_URL = *v;
    if (auto v = field("res_version"); v && !v->empty()) serverResVersion_ = *v;
    if (auto v = field("notice_url"); v && !v->empty()) noticeUrl = *v;
    if (auto v = field("app"); v && !v->empty()) {
        Setting::APP_ADDR = *v;
        needFullPackage = true;
        co_return;
    }
    auto res = field("res");
    if (!obj || (res && !res->empty())) needResUpdate = true;
}

namespace {

engine::Task FetchInto(std::string url, std::shared_ptr<engine::WebRequest>* out) {
    *out = SendGet(url);
    auto req = *out;
    while (!req->isDone()) co_await engine::NextFrame{};
}

// Why the fetched map (and its signature, when a key is set) is refused; "" when it is taken.
std::string JudgeManifest(const engine::WebRequest& req, const engine::WebRequest* sig,
                          const std::string& key, const std::string& sigName, mrv::ResMap& fetched) {
    if (!Succeeded(req)) return req.error();
    if (!key.empty()) {
        if (!sig || !Succeeded(*sig))
            return "signature " + sigName + ": " + (sig ? sig->error() : "not fetched");
        if (auto bad = mrv::VerifyCatalogue(req.data(), sig->data(), key)) return *bad;
    }
    std::string err;
    if (!mrv::ReadResMap(req.text(), fetched, &err)) return "unreadable resource map: " + err;
    if (!NamesAreSafe(fetched)) return "the resource map names files outside the download root";
    return {};
}

}  // namespace

engine::Task AssetbundleUpdater::GetHostManifest(std::string downloadManifestUrl, bool isInternal) {
    const std::string sigName = downloadManifestUrl == "res_map.txt" ? std::string(mrv::kResMapSignatureName)
                                                                     : downloadManifestUrl + ".sig";
    std::shared_ptr<engine::WebRequest> req, sig;
    mrv::ResMap fetched;
    std::string failure, key, url;
    for (;;) {
        url = VersionFolderUrl() + downloadManifestUrl;
        key = mrv::CataloguePublicKey();
        sig.reset();
        fetched.Clear();
        co_await FetchInto(url, &req);
        if (Succeeded(*req) && !key.empty()) co_await FetchInto(VersionFolderUrl() + sigName, &sig);
        failure = JudgeManifest(*req, sig.get(), key, sigName, fetched);
        if (sig) sig->Dispose();
        if (failure.empty()) {
            mrv::ResMap& target = host.hostResMap();
            target.Clear();
            for (const DownloadItem& item : fetched) target.Add(item);
            host_map = req->data();
            req->Dispose();
            co_return;
        }
        Logger::LogError("server resource map refused: {0}\n from url : {1}", failure, url);
        req->Dispose();
        if (isInternal) co_return;
        co_await ShowCheckAndWait(LanguageManager::get("temp2"),
                                  engine::Format(LanguageManager::get("temp5"), serverResVersion_),
                                  LanguageManager::get("temp4"), "IEnumeratorResMap");
    }
}

engine::Task AssetbundleUpdater::GetDownloadAssetBundlesSize() {
    for (;;) {
        std::string name = BuildUtils::AssetBundlesSizeFileName;
        std::string url = VersionFolderUrl() + name;
        auto req = SendGet(url);
        while (!req->isDone()) co_await engine::NextFrame{};
        if (Succeeded(*req)) {
            lookup = mrv::ReadSizeList(req->text());
            req->Dispose();
            downloadSize = 0;
            for (const std::string& n : needDownloadList) {
                auto it = lookup.find(n);
                if (it == lookup.end())
                    Logger::Log("no assetbundle size info : {0}", n);
                else
                    downloadSize += it->second;
            }
            co_return;
        }
        co_await ShowCheckAndWait(LanguageManager::get("temp2"), LanguageManager::get("temp3"),
                                  LanguageManager::get("temp4"), "IEnumerator");
        Logger::LogErrorText("Download host manifest :  " + name + "\n from url : " + url +
                             "\n err : " + req->error());
        req->Dispose();
    }
}
