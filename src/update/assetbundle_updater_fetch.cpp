// The updater's single fetches: target version, URL list, server resource map (with its signature) and size
// list. Each failure that needs the player goes through the launcher's dialog and is retried after the
// answer.
#include <memory>

#include "assetbundles/delta_catalogue.h"
#include "assetbundles/res_map.h"
#include "core/build_settings.h"
#include "core/logger.h"
#include "core/setting.h"
#include "engine/frame/time.h"
#include "engine/web/web_request.h"
#include "update/assetbundle_updater.h"
#include "update/build_utils.h"
#include "update/content_check.h"
#include "update/language_manager.h"
#include "update/update_files.h"
#include "util/qvmod_json.h"

namespace {

// Bounds of what the server may send for the small fetches; a larger body is refused as soon as it shows.
constexpr int64_t kMaxVersionText = 4096;
constexpr int64_t kMaxSignature = int64_t{64} * 1024;
// A zero or negative setting falls back to the default of 64 << 20, which is 67108864 bytes, so
// the limit handed to a request is above zero.
int64_t MaxCatalogue() {
    long long v = mrv::BuildSettings::GetInt("update_max_catalogue_bytes", 64ll << 20);
    return v > 0 ? v : 64ll << 20;
}

std::shared_ptr<engine::WebRequest> SendGet(const std::string& url, int64_t maxBytes) {
    auto req = engine::WebRequest::Get(url);
    // The limit is set before the request goes out, so it already applies when the first bytes
    // arrive.
    req->maxBytes = maxBytes;
    req->SendWebRequest();
    return req;
}

// Refused names are reported up to this many bytes of names; the rest only by count.
constexpr size_t kReportBytes = 4096;

// The result is read only once the request is done. A request still running, such as a URL list
// POST that outlasted its time-out, therefore counts as not succeeded.
bool Succeeded(const engine::WebRequest& r) {
    return r.isDone() && r.result() == engine::WebRequestResult::Success;
}

// A catalogue is refused whole when any of its names could leave the download root.
bool NamesAreSafe(const mrv::ResMap& map) {
    size_t refused = 0, reported = 0, bytes = 0;
    for (const DownloadItem& item : map) {
        if (mrv::IsSafeDownloadName(item.name)) continue;
        ++refused;
        std::string quoted = mrv::QuoteShort(item.name);
        // This skips one name and goes on, because every refused name must still be counted. With
        // 4090 bytes reported, a quoted name of 10 bytes would make 4100 and is left out, while a
        // later one of 6 bytes makes exactly 4096 and is still logged.
        if (bytes + quoted.size() > kReportBytes) continue;
        bytes += quoted.size();
        ++reported;
        Logger::LogError("refused file name from the server: {0}", quoted);
    }
    if (refused > reported) Logger::LogError("... and {0} more refused file names", refused - reported);
    return refused == 0;
}

}  // namespace

// Ends only when the server has sent a text that passes IsVersionText; both a failed transfer and
// a malformed text lead to the dialog, a pause and a new request. The file name is taken by value
// because the coroutine uses it again after each wait, when a caller's temporary could be gone.
engine::Task AssetbundleUpdater::TryGetTargetVersion(std::string file) {
    for (;;) {
        auto req = SendGet(Setting::SERVER_RESOURCE_ADDR + file, kMaxVersionText);
        while (!req->isDone()) co_await engine::NextFrame{};
        if (Succeeded(*req)) {
            // The body is held in a named local because the trimmed version is only a view. It is
            // copied into serverResVersion_ as a string of its own.
            std::string text = req->text();
            std::string_view version = mrv::TrimVersionText(text);
            if (mrv::IsVersionText(version)) {
                serverResVersion_ = std::string(version);
                req->Dispose();
                fetchFailures_ = 0;
                errors_.Reset();
                // The version becomes part of Lua source text, so it passes through LuaStringBody
                // before it is put between the quotes.
                RunLua("LauncherMain.GetTargetVersionSuccess(\"" + mrv::LuaStringBody(serverResVersion_) +
                       "\")");
                co_return;
            }
            errors_.Error("bad version text: \"" + mrv::LuaStringBody(mrv::QuoteShort(text, 64)) +
                          "\" from " + req->url());
        } else {
            errors_.Error("target version fetch failed: " + req->url() + " " + mrv::QuoteShort(req->error()));
        }
        ++fetchFailures_;
        co_await ShowCheckAndWait(LanguageManager::get("temp2"), LanguageManager::get("temp3"),
                                  LanguageManager::get("temp4"), "IEnumerator");
        req->Dispose();
        co_await RetryPause();
    }
}

engine::Task AssetbundleUpdater::GetUrlList() {
    std::string query = engine::Format("package={0}&app_version={1}&res_version={2}&notice_version={3}",
                                       host.packageName ? host.packageName() : std::string(),
                                       host.appVersion ? host.appVersion() : std::string(), clientResVersion,
                                       host.noticeVersion ? host.noticeVersion() : std::string());
    (void)query;  // built for the log of a failed answer; the request carries neither body nor headers
    // Stays empty through each failed round, since the loop ends at the first answer with content.
    // An answer that succeeds with an empty body is therefore retried just like a time-out.
    std::vector<uint8_t> bytes;
    for (;;) {
        auto req = engine::WebRequest::Post(Setting::START_UP_URL(), std::string());
        req->maxBytes = MaxCatalogue();
        req->SendWebRequest();
        // The time-out runs on engine time; when it passes the answer counts as "no bytes".
        float started = engine::Time::time();
        while (!(req->isDone() || engine::Time::time() - started >= 10.0f)) co_await engine::NextFrame{};
        if (Succeeded(*req))
            bytes = req->data();
        else
            errors_.Error("url list request failed (" + query +
                          "): " + (req->isDone() ? mrv::QuoteShort(req->error()) : std::string("time-out")));
        req->Dispose();
        if (!bytes.empty()) break;
        // Unlike the other fetches here, this one asks the player nothing: it counts the failure,
        // pauses and posts again.
        ++fetchFailures_;
        co_await RetryPause();
    }
    fetchFailures_ = 0;
    std::string text(bytes.begin(), bytes.end());
    mrv::JsonValue json = QvModJSON::jsonDecode(text);
    const mrv::JsonObject* obj = json.AsObject();
    // Gives a pointer into the parsed document, or null when the answer is no JSON object, the key
    // is absent or its value is no string. The pointers are good only while json is alive and
    // unchanged.
    auto field = [obj](const char* key) -> const std::string* {
        if (!obj) return nullptr;
        auto it = obj->find(key);
        return it == obj->end() ? nullptr : it->second.AsString();
    };
    // These three addresses are taken even when the server sends an empty string, whereas the
    // fields after them keep their old value in that case.
    if (auto v = field("serverlist")) Setting::SERVER_LIST_URL = *v;
    if (auto v = field("verifying")) Setting::LOGIN_URL = *v;
    if (auto v = field("logserver")) Setting::REPORT_ERROR_URL = *v;
    if (auto v = field("res_version"); v && !v->empty()) serverResVersion_ = *v;
    if (auto v = field("notice_url"); v && !v->empty()) noticeUrl = *v;
    // A non-empty app address means a new full package is needed. Returning here leaves
    // needResUpdate as it was, so a "res" field in the same answer has no effect; the fields read
    // above have already been applied.
    if (auto v = field("app"); v && !v->empty()) {
        Setting::APP_ADDR = *v;
        needFullPackage = true;
        co_return;
    }
    auto res = field("res");
    // An answer that is no JSON object also asks for a resource update. A proper object with "res"
    // absent or empty leaves the flag unchanged.
    if (!obj || (res && !res->empty())) needResUpdate = true;
}

namespace {

// The request is stored through out before the first wait, so the pointed-to variable must outlive
// this task. GetHostManifest meets this by awaiting the task while its own locals stay in the
// coroutine frame.
engine::Task FetchInto(std::string url, int64_t maxBytes, std::shared_ptr<engine::WebRequest>* out) {
    *out = SendGet(url, maxBytes);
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
    // No content lists no files: taken, it would record the new version over the old files.
    if (fetched.Count() == 0) return "the resource map lists no files";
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
        req.reset();
        fetched.Clear();
        // Fail closed: without a key to check it, a map from the server is not even asked for.
        failure = mrv::UnsignedContentRefusal();
        if (failure.empty()) {
            co_await FetchInto(url, MaxCatalogue(), &req);
            if (Succeeded(*req) && !key.empty())
                co_await FetchInto(VersionFolderUrl() + sigName, kMaxSignature, &sig);
            failure = JudgeManifest(*req, sig.get(), key, sigName, fetched);
        }
        if (sig) sig->Dispose();
        if (failure.empty()) {
            mrv::ResMap& target = host.hostResMap();
            target.Clear();
            for (const DownloadItem& item : fetched) target.Add(item);
            host_map = req->data();
            req->Dispose();
            fetchFailures_ = 0;
            errors_.Reset();
            co_return;
        }
        errors_.Error("server resource map refused: " + mrv::QuoteShort(failure) + "\n from url : " + url);
        if (req) req->Dispose();
        if (isInternal) co_return;
        ++fetchFailures_;
        co_await ShowCheckAndWait(LanguageManager::get("temp2"),
                                  engine::Format(LanguageManager::get("temp5"), serverResVersion_),
                                  LanguageManager::get("temp4"), "IEnumeratorResMap");
        co_await RetryPause();
    }
}

namespace {

// Why the fetched delta catalogue is not used; "" when it is.
std::string JudgeDelta(const engine::WebRequest& req, const engine::WebRequest* sig, const std::string& key,
                       const std::vector<uint8_t>& resMap, mrv::DeltaCatalogue& out) {
    if (!Succeeded(req)) return "none on the server (" + req.error() + ")";
    if (!key.empty()) {
        if (!sig || !Succeeded(*sig))
            return std::string("signature ") + mrv::kDeltaSignatureName + ": " +
                   (sig ? sig->error() : "not fetched");
        if (auto bad = mrv::VerifyCatalogue(req.data(), sig->data(), key)) return "signature: " + *bad;
    }
    std::string err;
    if (!mrv::ReadDeltaCatalogue(req.text(), out, &err)) return "unreadable: " + err;
    if (out.resMapMd5 != mrv::Md5Hex(resMap)) {
        out.Clear();
        return "it was made for another res_map.txt";
    }
    return {};
}

}  // namespace

void AssetbundleUpdater::SendDeltaCatalogue() {
    if (!host.hostDeltaCatalogue || deltaReq_) return;
    // Sent beside the resource map (and the signature beside it), so the catalogue costs no round trip of
    // its own; the signature only matters when a key is set.
    deltaKey_ = mrv::CataloguePublicKey();
    deltaReq_ = SendGet(VersionFolderUrl() + mrv::kDeltaCatalogueName, MaxCatalogue());
    if (!deltaKey_.empty()) deltaSig_ = SendGet(VersionFolderUrl() + mrv::kDeltaSignatureName, kMaxSignature);
}

engine::Task AssetbundleUpdater::GetDeltaCatalogue() {
    if (!host.hostDeltaCatalogue) co_return;
    host.hostDeltaCatalogue().Clear();
    SendDeltaCatalogue();
    auto req = std::move(deltaReq_);
    auto sig = std::move(deltaSig_);
    while (!req->isDone() || (sig && !sig->isDone())) co_await engine::NextFrame{};
    mrv::DeltaCatalogue fetched;
    std::string why = host_map.empty() ? std::string("no resource map")
                                       : JudgeDelta(*req, sig.get(), deltaKey_, host_map, fetched);
    req->Dispose();
    if (sig) sig->Dispose();
    // Without the catalogue every file comes whole, as from any server: nothing the player needs to know.
    if (!why.empty()) {
        Logger::Log("smaller forms not used: {0}", mrv::QuoteShort(why));
        co_return;
    }
    Logger::Log("smaller forms listed for {0} files", fetched.Count());
    host.hostDeltaCatalogue() = std::move(fetched);
}

engine::Task AssetbundleUpdater::GetDownloadAssetBundlesSize() {
    for (;;) {
        std::string name = BuildUtils::AssetBundlesSizeFileName;
        std::string url = VersionFolderUrl() + name;
        auto req = SendGet(url, MaxCatalogue());
        while (!req->isDone()) co_await engine::NextFrame{};
        if (Succeeded(*req)) {
            fetchFailures_ = 0;
            lookup = mrv::ReadSizeList(req->text());
            req->Dispose();
            // Starts from zero so that a repeated call does not add to an earlier total.
            downloadSize = 0;
            for (const std::string& n : needDownloadList) {
                auto it = lookup.find(n);
                // A name without a size adds nothing, so the total can be too low. With sizes 100
                // and 50 for two files and none for a third, downloadSize becomes 150.
                if (it == lookup.end())
                    Logger::Log("no assetbundle size info : {0}", n);
                else
                    downloadSize += it->second;
            }
            co_return;
        }
        co_await ShowCheckAndWait(LanguageManager::get("temp2"), LanguageManager::get("temp3"),
                                  LanguageManager::get("temp4"), "IEnumerator");
        errors_.Error("Download host manifest :  " + name + "\n from url : " + url +
                      "\n err : " + mrv::QuoteShort(req->error()));
        req->Dispose();
        ++fetchFailures_;
        co_await RetryPause();
    }
}
