// Checks and conversions only. The updaters' frame tasks are started on the updater itself (they end with
// it) and handed out as their handles.
#include "update/lua_update.h"

#include "binding/binding.h"
#include "update/assetbundle_background_updater.h"
#include "update/assetbundle_updater.h"
#include "update/build_utils.h"
#include "update/language_manager.h"

namespace {

// Pairs each name scripts see with its C++ value. The names are plain strings, so a new error code
// has no name for scripts until a row is added here.
constexpr binding::EnumName<UpdateErrorCode> kErrorCodes[] = {
    {"NONE", UpdateErrorCode::NONE},
    {"WRITE_FAILED", UpdateErrorCode::WRITE_FAILED},
    {"DOWNLOAD_FAILED", UpdateErrorCode::DOWNLOAD_FAILED},
    {"TIME_OUT", UpdateErrorCode::TIME_OUT}};

using U = AssetbundleUpdater;
using B = AssetbundleBackgroundUpdater;

// Members are exposed in several ways. Field and ReadOnlyField bind a member directly, the latter
// for state that scripts read but do not set, such as errorCode. serverResVersion goes through its
// getter and setter instead. needDownloadList and DownLoadedList come from lambdas that return by
// value, so a script that edits the list it got changes only its copy.
void RegisterForeground(binding::Registry& r) {
    // KBSizeToString is registered both as a static and as a method whose object is ignored, so
    // scripts can call it on the class or on an updater. MAX_DOWNLOAD_NUM is static too: setting
    // it affects every AssetbundleUpdater, not one. StartCheckUpdate is bound directly, while
    // CheckGameUpdate goes through StartCoroutine and returns what that gives.
    r.Class<U>("AssetbundleUpdater")
        .Summary("The foreground updater: brings the installed content to the server's target version.")
        .Base<engine::Behaviour>()
        .Creatable()
        .StaticProperty(
            "MAX_DOWNLOAD_NUM", [] { return U::MAX_DOWNLOAD_NUM; }, [](int n) { U::MAX_DOWNLOAD_NUM = n; })
        .Static("KBSizeToString", &U::KBSizeToString)
        .Method("KBSizeToString", [](const U&, double kb) { return U::KBSizeToString(kb); })
        .Method("SetDeleSetText", [](U& u, U::DeleSetText cb) { u.SetDeleSetText(std::move(cb)); })
        .Method("SetDeleSetPrg", [](U& u, U::DeleSetPrg cb) { u.SetDeleSetPrg(std::move(cb)); })
        .Method("SetDeleSetVis", [](U& u, U::DeleSetVis cb) { u.SetDeleSetVis(std::move(cb)); })
        .Method("StartR", &U::StartR)
        .Method("GetTargetVersion", &U::GetTargetVersion)
        .Method("isNeedUpdate", &U::isNeedUpdate)
        .Method("StartCheckUpdate", &U::StartCheckUpdate)
        .Method("clearAssetBundles", &U::clearAssetBundles)
        .Method("OnLoadLogin", &U::OnLoadLogin)
        .Method("WriteString", &U::WriteString)
        .Method("ReadFromFile", &U::ReadFromFile)
        .Method("ClearFileContent", &U::ClearFileContent)
        .Method("StartGame", [](U& u) { return u.StartCoroutine(u.StartGame()); })
        .Method("InitSDK", [](U& u) { return u.StartCoroutine(u.InitSDK()); })
        .Method("GetUrlList", [](U& u) { return u.StartCoroutine(u.GetUrlList()); })
        .Method("TryGetTargetVersion",
                [](U& u, const std::string& f) { return u.StartCoroutine(u.TryGetTargetVersion(f)); })
        .Method("CheckGameUpdate",
                [](U& u, bool internal) { return u.StartCoroutine(u.CheckGameUpdate(internal)); })
        .Method("UpdateFinish", [](U& u, bool restart) { return u.StartCoroutine(u.UpdateFinish(restart)); })
        .Method("GetDownloadAssetBundlesSize",
                [](U& u) { return u.StartCoroutine(u.GetDownloadAssetBundlesSize()); })
        .Property(
            "serverResVersion", [](const U& u) { return u.serverResVersion(); },
            [](U& u, const std::string& v) { u.setServerResVersion(v); })
        .Field("clientResVersion", &U::clientResVersion)
        .Field("appVersionPath", &U::appVersionPath)
        .Field("Time_OUT", &U::Time_OUT)
        .Field("IsEndRead", &U::IsEndRead)
        .ReadOnlyField("totalFileNum", &U::totalFileNum)
        .ReadOnlyField("isDownloading", &U::isDownloading)
        .ReadOnlyField("hasError", &U::hasError)
        .ReadOnlyField("downloadSize", &U::downloadSize)
        .ReadOnlyField("totalDownloadCount", &U::totalDownloadCount)
        .ReadOnlyField("retry", &U::retry)
        .ReadOnlyField("errorCode", &U::errorCode)
        .ReadOnlyField("needFullPackage", &U::needFullPackage)
        .ReadOnlyField("needResUpdate", &U::needResUpdate)
        .ReadOnlyField("noticeUrl", &U::noticeUrl)
        .Property("needDownloadList", [](const U& u) { return u.needDownloadList; })
        .Property("DownLoadedList", [](const U& u) { return u.DownLoadedList; });
}

// Differs from the foreground updater in what scripts may set: serverResVersion, percent and the
// size counters are plain writable fields here, so an assignment reaches the member with no setter
// in between. isPause is read-only; scripts use pause and resume instead.
void RegisterBackground(binding::Registry& r) {
    // MAX_DOWNLOAD_NUM is bound as a field of the object, unlike the class-wide one of
    // AssetbundleUpdater. The two lists and pref_map are returned by value, so each read copies
    // the whole container; a script loop should read them once and keep the result.
    r.Class<B>("AssetbundleBackgroundUpdater")
        .Summary("The background updater: fetches the deferred part of the content while the game runs.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Method("StartCheckBackgroundUpdate", &B::StartCheckBackgroundUpdate)
        .Method("pause", &B::pause)
        .Method("resume", &B::resume)
        .Method("ChangLoadNum", &B::ChangLoadNum)
        .Method("WriteString", &B::WriteString)
        .Method("ReadFromFile", &B::ReadFromFile)
        .Method("ClearFileContent", &B::ClearFileContent)
        .Field("MAX_DOWNLOAD_NUM", &B::MAX_DOWNLOAD_NUM)
        .Field("percent", &B::percent)
        .Field("serverResVersion", &B::serverResVersion)
        .Field("m_totalsize", &B::m_totalsize)
        .Field("m_downloadSize", &B::m_downloadSize)
        .Field("IsDownloading", &B::IsDownloading)
        .Field("Time_OUT", &B::Time_OUT)
        .ReadOnlyField("isPause", &B::isPause)
        .ReadOnlyField("errorCode", &B::errorCode)
        .Property("needDownloadList", [](const B& b) { return b.needDownloadList; })
        .Property("DownLoadedList", [](const B& b) { return b.DownLoadedList; })
        .Property("pref_map", [](const B& b) { return b.pref_map; });
}

}  // namespace

void RegisterUpdate(binding::Registry& r) {
    // Registered ahead of the updaters, whose errorCode members hold values of this enum.
    r.Enum<UpdateErrorCode>("UpdateErrorCode", kErrorCodes);
    r.Class<BuildUtils>("BuildUtils")
        .Summary("Version texts and the update's file names.")
        .Constant("PackageNameFileName", std::string(BuildUtils::PackageNameFileName))
        .Constant("ResVersionFileName", std::string(BuildUtils::ResVersionFileName))
        .Constant("ResVersionFileName_h", std::string(BuildUtils::ResVersionFileName_h))
        .Constant("AssetBundlesSizeFileName", std::string(BuildUtils::AssetBundlesSizeFileName))
        .Static("CheckIsNewVersion", [](const std::string& a, const std::string& b) {
            // The first argument is the version at hand and the second the candidate: "1.2.9" and
            // "1.10.0" give true, because parts compare as numbers and 10 is above 2.
            return BuildUtils::CheckIsNewVersion(a, b);
        });
    // The lambda's deduced return type is std::string, not a reference, so the table's text is
    // copied before it goes to the script.
    r.Class<LanguageManager>("LanguageManager")
        .Summary("The launch texts by key.")
        .Static("get", [](const std::string& key) { return LanguageManager::get(key); });
    RegisterForeground(r);
    RegisterBackground(r);
}
