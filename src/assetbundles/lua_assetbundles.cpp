// Checks and conversions only: engine references become shared pointers (a destroyed object reads as
// nil); frame tasks go to Lua as frame-task objects.
#include "assetbundles/lua_assetbundles.h"

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/asset_loading_async_loader.h"
#include "assetbundles/map_assets_async.h"
#include "binding/binding.h"
#include "binding/engine_convert.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"

namespace {

using Obj = std::shared_ptr<engine::Object>;
using Bundle = std::shared_ptr<engine::AssetBundle>;
using Mgr = AssetBundleManager;
using Requester = std::shared_ptr<ResourceWebRequester>;
using AssetCb = std::function<void(Obj)>;
using NameOut = binding::Out<std::optional<std::string>>;

// MapAssetPath's two out names: set on a hit, none on a miss.
template <class F>
bool MapNames(NameOut bundle, NameOut asset, F map) {
    std::string b, a;
    if (!map(b, a)) return false;
    *bundle = std::move(b);
    *asset = std::move(a);
    return true;
}

template <class T>
std::shared_ptr<T> Out(const engine::Ref<T>& r) {
    return r ? r.shared() : nullptr;
}
template <class T>
engine::Ref<T> In(const std::shared_ptr<T>& p) {
    return engine::Ref<T>(p);
}
Mgr::AssetCallback Wrap(AssetCb cb) {
    if (!cb) return nullptr;
    return [cb = std::move(cb)](engine::Ref<engine::Object> a) { cb(Out(a)); };
}

// The engine types the loaders hand out, for when the engine's own exports have not registered them.
void RegisterEngineParts(binding::Registry& r) {
    if (!r.Find(typeid(engine::Object)))
        r.Class<engine::Object>("Engine.Object")
            .Property("name", [](engine::Object& o) { return o.name(); })
            .Method("GetInstanceID", [](engine::Object& o) { return o.GetInstanceID(); });
    if (!r.Find(typeid(engine::TextAsset)))
        r.Class<engine::TextAsset>("Engine.TextAsset")
            .Base<engine::Object>()
            .Property("text", [](engine::TextAsset& t) { return t.text(); })
            .Property("bytes", [](engine::TextAsset& t) {
                auto b = t.bytes();
                return binding::Bytes(b.begin(), b.end());
            });
    if (!r.Find(typeid(engine::Coroutine)))
        r.Class<engine::Coroutine>("Engine.Coroutine")
            .Property("isDone", [](engine::Coroutine& c) { return c.isDone(); })
            .Method("IsDone", [](engine::Coroutine& c) { return c.IsDone(); });
    if (!r.Find(typeid(engine::AssetBundleRequest)))
        r.Class<engine::AssetBundleRequest>("Engine.AssetBundleRequest")
            .Property("isDone", [](engine::AssetBundleRequest& q) { return q.isDone(); })
            .Method("IsDone", [](engine::AssetBundleRequest& q) { return q.IsDone(); })
            .Property("progress", [](engine::AssetBundleRequest& q) { return q.progress(); })
            .Property("asset", [](engine::AssetBundleRequest& q) { return Out(q.asset()); })
            .Property("allAssets", [](engine::AssetBundleRequest& q) {
                std::vector<Obj> out;
                for (const auto& a : q.allAssets()) out.push_back(Out(a));
                return out;
            });
    if (!r.Find(typeid(engine::AssetBundleManifest)))
        r.Class<engine::AssetBundleManifest>("Engine.AssetBundleManifest")
            .Base<engine::Object>()
            .Method("GetAllAssetBundles", &engine::AssetBundleManifest::GetAllAssetBundles)
            .Method("GetAllAssetBundlesWithVariant",
                    &engine::AssetBundleManifest::GetAllAssetBundlesWithVariant)
            .Method("GetAssetBundleHash",
                    [](engine::AssetBundleManifest& m, const std::string& n) {
                        return m.GetAssetBundleHash(n).ToString();
                    })
            .Method("GetDirectDependencies", [](engine::AssetBundleManifest& m,
                                                const std::string& n) { return m.GetDirectDependencies(n); })
            .Method("GetAllDependencies", [](engine::AssetBundleManifest& m, const std::string& n) {
                return m.GetAllDependencies(n);
            });
    if (!r.Find(typeid(engine::AssetBundle)))
        r.Class<engine::AssetBundle>("Engine.AssetBundle")
            .Base<engine::Object>()
            .Method("LoadAsset",
                    [](engine::AssetBundle& b, const std::string& n) { return Out(b.LoadAsset(n)); })
            .Method("LoadAllAssets",
                    [](engine::AssetBundle& b) {
                        std::vector<Obj> out;
                        for (const auto& a : b.LoadAllAssets()) out.push_back(Out(a));
                        return out;
                    })
            .Method("LoadAssetAsync",
                    [](engine::AssetBundle& b, const std::string& n) { return b.LoadAssetAsync(n); })
            .Method("LoadAllAssetsAsync", [](engine::AssetBundle& b) { return b.LoadAllAssetsAsync(); })
            .Method("Contains", [](engine::AssetBundle& b, const std::string& n) { return b.Contains(n); })
            .Method("GetAllAssetNames", &engine::AssetBundle::GetAllAssetNames)
            .Method("Unload", &engine::AssetBundle::Unload);
}

void RegisterNames(binding::Registry& r) {
    r.Class<AssetBundleConfig>("AssetBundleConfig")
        .Summary("Naming constants of bundle files and folders.")
        .Constant("AssetBundlesFolderName", std::string(AssetBundleConfig::AssetBundlesFolderName))
        .Constant("AssetBundlesDownloadFolderName",
                  std::string(AssetBundleConfig::AssetBundlesDownloadFolderName))
        .Constant("AssetBundleSuffix", std::string(AssetBundleConfig::AssetBundleSuffix))
        .Constant("AssetsFolderName", std::string(AssetBundleConfig::AssetsFolderName))
        .Constant("ChannelFolderName", std::string(AssetBundleConfig::ChannelFolderName))
        .Constant("AssetsPathMapFileName", std::string(AssetBundleConfig::AssetsPathMapFileName))
        .Constant("VariantsMapFileName", std::string(AssetBundleConfig::VariantsMapFileName))
        .Constant("CommonMapPattren", std::string(AssetBundleConfig::CommonMapPattren));

    using U = AssetBundleUtility;
    r.Class<AssetBundleUtility>("AssetBundleUtility")
        .Summary("Name conversions and the two bundle roots (the download root wins).")
        .Static("GetPlatformName",
                [](int p) { return U::GetPlatformName(static_cast<engine::RuntimePlatform>(p)); })
        .Static("GetStreamingAssetsFilePath",
                [](std::optional<std::string> p) { return U::GetStreamingAssetsFilePath(p.value_or("")); })
        .Static("GetStreamingAssetsDataPath",
                [](std::optional<std::string> p) { return U::GetStreamingAssetsDataPath(p.value_or("")); })
        .Static("GetAssetsFilePath",
                [](std::optional<std::string> p) { return U::GetAssetsFilePath(p.value_or("")); })
        .Static("GetPersistentDataPath",
                [](std::optional<std::string> p) { return U::GetPersistentDataPath(p.value_or("")); })
        .Static("GetPersistentFilePath",
                [](std::optional<std::string> p) { return U::GetPersistentFilePath(p.value_or("")); })
        .Static("CheckPersistentFileExsits",
                [](const std::string& p) { return U::CheckPersistentFileExsits(p); })
        .Static("GetAssetBundleFileUrl", [](const std::string& p) { return U::GetAssetBundleFileUrl(p); })
        .Static("ConvertAssetBundleMd5Name",
                [](const std::string& n) { return U::ConvertAssetBundleMd5Name(n); })
        .Static("AssetBundlePathToAssetBundleName",
                [](const std::string& p) { return U::AssetBundlePathToAssetBundleName(p); })
        .Static("IsPackagePath", [](const std::string& p) { return U::IsPackagePath(p); })
        .Static("AssetsPathToPackagePath", [](const std::string& p) { return U::AssetsPathToPackagePath(p); })
        .Static("PackagePathToAssetsPath", [](const std::string& p) { return U::PackagePathToAssetsPath(p); })
        .Static("SpriteToTexture2D", [](const std::shared_ptr<engine::Sprite>& s) {
            return Out(U::SpriteToTexture2D(engine::Ref<engine::Sprite>(s)));
        });

    r.Class<ResourcesMapItem>("ResourcesMapItem")
        .Constructor<>()
        .Field("assetbundleName", &ResourcesMapItem::assetbundleName)
        .Field("assetName", &ResourcesMapItem::assetName);

    r.Class<AssetsPathMapping>("AssetsPathMapping")
        .Summary("The assets map: which bundle file holds which package path.")
        .Constructor<>()
        .Constant("PATTREN", std::string(AssetsPathMapping::PATTREN))
        .Field("AssetName", &AssetsPathMapping::AssetName)
        .Field("AssetbundleName", &AssetsPathMapping::AssetbundleName)
        .Method("Initialize",
                [](AssetsPathMapping& m, std::optional<std::string> c) { m.Initialize(c.value_or("")); })
        .Method("MapAssetPath",
                [](AssetsPathMapping& m, const std::string& path, NameOut ab, NameOut asset) {
                    return MapNames(ab, asset, [&](std::string& b, std::string& a) {
                        return m.MapAssetPath(path, b, a);
                    });
                })
        .Method("GetAllAssetNames",
                [](AssetsPathMapping& m, const std::string& ab) { return m.GetAllAssetNames(ab); })
        .Method("GetAssetBundleName",
                [](AssetsPathMapping& m, const std::string& a) { return m.GetAssetBundleName(a); });

    r.Class<DownloadItem>("DownloadItem")
        .Summary("One line of a resource map.")
        .Constructor<>()
        .Factory([](std::string n, std::string m, int s, int f) {
            return std::make_shared<DownloadItem>(std::move(n), std::move(m), s, static_cast<uint8_t>(f));
        })
        .Field("name", &DownloadItem::name)
        .Field("md5", &DownloadItem::md5)
        .Field("size", &DownloadItem::size)
        .Property(
            "flag", [](DownloadItem& d) { return static_cast<int>(d.flag); },
            [](DownloadItem& d, int f) { d.flag = static_cast<uint8_t>(f); });

    r.Class<mrv::ResMap>("mrv.ResMap")
        .Summary("A resource map by name, in file order.")
        .Property("Count", [](mrv::ResMap& m) { return static_cast<int>(m.Count()); })
        .Method("ContainsKey", [](mrv::ResMap& m, const std::string& n) { return m.ContainsKey(n); })
        .Method("Clear", &mrv::ResMap::Clear)
        .Method("Add", [](mrv::ResMap& m, const DownloadItem& d) { return m.Add(d); })
        .Method("Items", [](mrv::ResMap& m) { return m.Items(); })
        .Indexer([](mrv::ResMap& m, const std::string& n) -> std::optional<DownloadItem> {
            if (const DownloadItem* d = m.Find(n)) return *d;
            return std::nullopt;
        });

    r.Class<Manifest>("Manifest")
        .Summary("The dependency graph of all bundles, from the manifest bundle.")
        .Constructor<>()
        .Constant("assetName", std::string(Manifest::assetName))
        .Field("AssetbundleName", &Manifest::AssetbundleName)
        .Method("LoadFromAssetbundle", [](Manifest& m, const Bundle& b) { m.LoadFromAssetbundle(In(b)); })
        .Property("assetbundleManifest", [](Manifest& m) { return Out(m.assetbundleManifest()); })
        .Property("Length", &Manifest::Length)
        .Method("GetAllAssetBundleNames", &Manifest::GetAllAssetBundleNames)
        .Method("GetAllAssetBundlesWithVariant", &Manifest::GetAllAssetBundlesWithVariant)
        .Method("GetDirectDependencies", &Manifest::GetDirectDependencies)
        .Method("GetAllDependencies", &Manifest::GetAllDependencies)
        .Method("GetAssetBundleHash",
                [](Manifest& m, const std::string& n) { return m.GetAssetBundleHash(n).ToString(); })
        .Method("CompareTo",
                [](Manifest& m, const std::shared_ptr<Manifest>& o) {
                    return o ? m.CompareTo(*o) : std::vector<std::string>{};
                })
        .Method("SaveBytes", [](Manifest& m, const binding::Bytes& b) { m.SaveBytes(b); })
        .Method("SaveToDiskCahce", &Manifest::SaveToDiskCahce);
}

template <class T, class B>
auto& Operation(binding::ClassBuilder<T>& c) {
    return c.template Base<B>()
        .Static("Get", [] { return T::Get(); })
        .Static("Recycle", [](const std::shared_ptr<T>& o) { T::Recycle(o); })
        .Field("Sequence", &T::Sequence)
        .Field("isOver", &T::isOver);
}

void RegisterLoaders(binding::Registry& r) {
    r.Class<ResourceAsyncOperation>("ResourceAsyncOperation")
        .Summary("Base of every waitable load object.")
        .Method("MoveNext", &ResourceAsyncOperation::MoveNext)
        .Method("Reset", &ResourceAsyncOperation::Reset)
        .Property("Current", [](ResourceAsyncOperation&) { return std::optional<int>(); })
        .Method("Update", &ResourceAsyncOperation::Update)
        .Method("IsDone", &ResourceAsyncOperation::IsDone)
        .Method("Progress", &ResourceAsyncOperation::Progress)
        .Method("Dispose", &ResourceAsyncOperation::Dispose)
        .Property("isDone", &ResourceAsyncOperation::isDone)
        .Property("progress", &ResourceAsyncOperation::progress);

    r.Class<BaseAssetBundleAsyncLoader>("BaseAssetBundleAsyncLoader")
        .Base<ResourceAsyncOperation>()
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName)
        .Property(
            "assetbundle", [](BaseAssetBundleAsyncLoader& l) { return Out(l.assetbundle); },
            [](BaseAssetBundleAsyncLoader& l, const Bundle& b) { l.assetbundle = In(b); });
    r.Class<BaseAssetAsyncLoader>("BaseAssetAsyncLoader")
        .Base<ResourceAsyncOperation>()
        .Property(
            "asset", [](BaseAssetAsyncLoader& l) { return Out(l.asset); },
            [](BaseAssetAsyncLoader& l, const Obj& a) { l.asset = In(a); });

    auto bl = r.Class<AssetBundleAsyncLoader>("AssetBundleAsyncLoader");
    Operation<AssetBundleAsyncLoader, BaseAssetBundleAsyncLoader>(bl)
        .Method("Init", [](AssetBundleAsyncLoader& l, const std::string& n,
                           std::optional<std::vector<std::string>> d) { l.Init(n, std::move(d)); })
        .Method("ResetShader", [](AssetBundleAsyncLoader&, const Obj&) {})
        .Field("waitingList", &AssetBundleAsyncLoader::waitingList)
        .Field("waitingCount", &AssetBundleAsyncLoader::waitingCount)
        .Field("dependances", &AssetBundleAsyncLoader::dependances);

    auto al = r.Class<AssetAsyncLoader>("AssetAsyncLoader");
    Operation<AssetAsyncLoader, BaseAssetAsyncLoader>(al)
        .Method("Init", [](AssetAsyncLoader& l, const std::string& a, const std::string& ab,
                           AssetCb cb) { l.Init(a, ab, Wrap(std::move(cb))); })
        .Method("Init", [](AssetAsyncLoader& l, const std::string& a, const Obj& asset,
                           AssetCb cb) { l.Init(a, In(asset), Wrap(std::move(cb))); })
        .Method("Init", [](AssetAsyncLoader& l, const std::string& a,
                           const std::shared_ptr<BaseAssetBundleAsyncLoader>& loader,
                           AssetCb cb) { l.Init(a, loader, Wrap(std::move(cb))); })
        .Field("assetbundleLoader", &AssetAsyncLoader::assetbundleLoader)
        .Field("assetBundleRequest", &AssetAsyncLoader::assetBundleRequest)
        .Field("AssetbundleName", &AssetAsyncLoader::AssetbundleName)
        .Field("AssetName", &AssetAsyncLoader::AssetName);

    auto ll = r.Class<AssetLoadingAsyncLoader>("AssetLoadingAsyncLoader");
    Operation<AssetLoadingAsyncLoader, BaseAssetAsyncLoader>(ll)
        .Method("Init", [](AssetLoadingAsyncLoader& l, const std::string& a,
                           const std::shared_ptr<engine::AssetBundleRequest>& q) { l.Init(a, q); })
        .Field("assetbundleRequest", &AssetLoadingAsyncLoader::assetbundleRequest)
        .Field("AssetName", &AssetLoadingAsyncLoader::AssetName);

    auto ml = r.Class<MapAssetsAsync>("MapAssetsAsync");
    Operation<MapAssetsAsync, BaseAssetBundleAsyncLoader>(ml)
        .Method("Init", [](MapAssetsAsync& l, const std::string& n, const Bundle& b) { l.Init(n, In(b)); })
        .Method("GetPrefixPath", &MapAssetsAsync::GetPrefixPath)
        .Field("assetbundleRequest", &MapAssetsAsync::assetbundleRequest);

    auto wr = r.Class<ResourceWebRequester>("ResourceWebRequester");
    Operation<ResourceWebRequester, ResourceAsyncOperation>(wr)
        .Summary("One fetch of one file or address; bundle files are unscrambled before they are opened.")
        .Method("Init", [](ResourceWebRequester& w, const std::string& n, const std::string& u,
                           std::optional<bool> nc) { w.Init(n, u, nc.value_or(false)); })
        .Method("Start",
                [](ResourceWebRequester& w, std::optional<std::string> file) { w.Start(std::move(file)); })
        .Property("bytes", [](ResourceWebRequester& w) { return binding::Bytes(w.bytes()); })
        .Property("text", &ResourceWebRequester::text)
        .Property("error", &ResourceWebRequester::error)
        .Property("EncryptBytes", [](ResourceWebRequester& w) { return binding::Bytes(w.EncryptBytes()); })
        .Property("assetbundle", [](ResourceWebRequester& w) { return Out(w.assetbundle()); })
        .Field("timeout", &ResourceWebRequester::timeout)
        .Field("dprogress", &ResourceWebRequester::dprogress)
        .Field("noCache", &ResourceWebRequester::noCache)
        .Field("assetbundleName", &ResourceWebRequester::assetbundleName)
        .Field("url", &ResourceWebRequester::url);
}

void RegisterManager(binding::Registry& r) {
    r.Class<AssetBundleManager>("AssetBundleManager")
        .Summary(
            "Loads bundles and their assets: caches, in-flight counts, residents, a queue of three files.")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return Out(Mgr::Instance()); })
        .Method("Startup", [](Mgr& m) { m.Startup(); })
        .Constant("MAX_ASSETBUNDLE_CREATE_NUM", Mgr::MAX_ASSETBUNDLE_CREATE_NUM)
        .StaticField("ManifestBundleName", &Mgr::ManifestBundleName)
        // Frame tasks: CS.CoroutineSystem.Instance:CreatCoroutine(mgr:Initialize()) starts one.
        .Method("Initialize", [](Mgr& m) { return m.Initialize(); })
        .Method("Cleanup", [](Mgr& m) { return m.Cleanup(); })
        .Property("curManifest", [](Mgr& m) -> Manifest* { return m.curManifest(); })
        .Property("DownloadUrl", [](const Mgr& m) -> std::optional<std::string> {
            // Empty is the host's "not set": none to the scripts, as the setting it comes from.
            std::string url = m.DownloadUrl();
            if (url.empty()) return std::nullopt;
            return url;
        })
        .Property("IsProsessRunning", &Mgr::IsProsessRunning)
        .Method("LoadAssetBundleAsync",
                [](Mgr& m, const std::string& n) { return m.LoadAssetBundleAsync(n, true); })
        .Method("LoadAssetBundleAsync",
                [](Mgr& m, const std::string& n, bool c) { return m.LoadAssetBundleAsync(n, c); })
        .Method("CreateAssetBundleAsync", &Mgr::CreateAssetBundleAsync)
        .Method("SetAssetBundleResident",
                [](Mgr& m, const std::string& n, bool res) { m.SetAssetBundleResident(n, res); })
        .Method("IsAssetBundleResident", &Mgr::IsAssetBundleResident)
        .Method("IsAssetBundleLoaded", &Mgr::IsAssetBundleLoaded)
        .Method("GetAssetBundleCache",
                [](Mgr& m, const std::string& n) { return Out(m.GetAssetBundleCache(n)); })
        .Method("AddAssetBundleCache",
                [](Mgr& m, const std::string& n, const Bundle& b) { m.AddAssetBundleCache(n, In(b)); })
        .Method("RemoveAssetBundleCache", &Mgr::RemoveAssetBundleCache)
        .Method("GetReferenceCount", &Mgr::GetReferenceCount)
        .Method("IncreaseReferenceCount", &Mgr::IncreaseReferenceCount)
        .Method("DecreaseReferenceCount", &Mgr::DecreaseReferenceCount)
        .Method("UnloadAssetBundle", [](Mgr& m, const std::string& n) { return m.UnloadAssetBundle(n); })
        .Method("UnloadAssetBundle",
                [](Mgr& m, const std::string& n, bool res) { return m.UnloadAssetBundle(n, res); })
        .Method("UnloadAssetBundle", [](Mgr& m, const std::string& n, bool res,
                                        bool all) { return m.UnloadAssetBundle(n, res, all); })
        .Method("UnloadAssetBundleDependencies", &Mgr::UnloadAssetBundleDependencies)
        .Method("TryUnloadAssetBundle",
                [](Mgr& m, const std::string& n) { return m.TryUnloadAssetBundle(n); })
        .Method("TryUnloadAssetBundle",
                [](Mgr& m, const std::string& n, bool all) { return m.TryUnloadAssetBundle(n, all); })
        .Method("UnloadUnusedAssetBundles", [](Mgr& m) { m.UnloadUnusedAssetBundles(); })
        .Method("UnloadUnusedAssetBundles", [](Mgr& m, bool res) { m.UnloadUnusedAssetBundles(res); })
        .Method("UnloadUnusedAssetBundles",
                [](Mgr& m, bool res, bool all) { m.UnloadUnusedAssetBundles(res, all); })
        .Method("GetAssetBundleAsyncCreater", &Mgr::GetAssetBundleAsyncCreater)
        .Method("MapAssetPath", [](Mgr& m, const std::string& p, NameOut ab, NameOut a) {
            return MapNames(ab, a, [&](std::string& b, std::string& n) { return m.MapAssetPath(p, b, n); });
        })
        .Method("getAbName", [](Mgr& m, const std::string& p) { return m.getAbName(p); })
        .Method("GetAssetBundleName", [](Mgr& m, const std::string& p) { return m.GetAssetBundleName(p); })
        .Method("LoadAssetAsyncWithCallBack",
                [](Mgr& m, const std::string& p, std::optional<std::string> type, AssetCb cb) {
                    return m.LoadAssetAsyncWithCallBack(p, type.value_or(""), Wrap(std::move(cb)));
                })
        .Method("LoadAssetAsync", [](Mgr& m, const std::string& p) { return m.LoadAssetAsync(p); })
        .Method("LoadAssetAsync",
                [](Mgr& m, const std::string& p, std::optional<std::string> t) {
                    return m.LoadAssetAsync(p, t.value_or(""));
                })
        .Method("AddAssetbundleAssetsCache", &Mgr::AddAssetbundleAssetsCache)
        .Method("IsAssetLoaded", &Mgr::IsAssetLoaded)
        .Method("GetAssetCache", [](Mgr& m, const std::string& n) { return Out(m.GetAssetCache(n)); })
        .Method("AddAssetCache",
                [](Mgr& m, const std::string& n, const Obj& a) { m.AddAssetCache(n, In(a)); })
        .Method("RemoveAsset", &Mgr::RemoveAsset)
        .Method("ClearAssetsCache", &Mgr::ClearAssetsCache)
        .Method("ResetShader", [](Mgr&, const Obj&) {})
        .Method("RequestAssetBundleAsync", &Mgr::RequestAssetBundleAsync)
        .Method("RequestAssetFileAsync",
                [](Mgr& m, const std::string& f) { return m.RequestAssetFileAsync(f); })
        .Method("RequestAssetFileAsync",
                [](Mgr& m, const std::string& f, bool s) { return m.RequestAssetFileAsync(f, s); })
        .Method("DownloadWebResourceAsync", &Mgr::DownloadWebResourceAsync)
        .Method("DownloadAssetFileAsync", &Mgr::DownloadAssetFileAsync)
        .Method("DownloadAssetBundleAsync", &Mgr::DownloadAssetBundleAsync)
        .Method("NewDownloadAssetFileAsync", &Mgr::NewDownloadAssetFileAsync)
        .Method("NewDownloadAssetBundleAsync", &Mgr::NewDownloadAssetBundleAsync)
        .Property("local_res_map", [](Mgr& m) -> mrv::ResMap& { return m.local_res_map; })
        .Property("host_res_map", [](Mgr& m) -> mrv::ResMap& { return m.host_res_map; })
        .Property("assetsPathMapping", [](Mgr& m) -> AssetsPathMapping* { return m.assetsPathMapping.get(); })
        .Method("Update", [](Mgr& m) { m.Update(); });
}

}  // namespace

void RegisterAssetbundles(binding::Registry& r) {
    RegisterEngineParts(r);
    RegisterNames(r);
    RegisterLoaders(r);
    RegisterManager(r);
}
