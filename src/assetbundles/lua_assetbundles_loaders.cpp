// The asset bundle loaders and the manager: checks and conversions only.
#include "assetbundles/asset_loading_async_loader.h"
#include "assetbundles/lua_assetbundles_parts.h"
#include "assetbundles/map_assets_async.h"
#include "binding/binding.h"
#include "binding/engine_convert.h"

namespace lua_assetbundles {

namespace {

// Adapts a script callback to the manager's callback type. The asset is converted when the
// callback fires, not when it is set, so the script sees its state at that moment.
Mgr::AssetCallback Wrap(AssetCb cb) {
    // A missing callback has to stay null. Wrapped in the lambda below, it would become a
    // non-empty AssetCallback with nothing to call inside, and a test for null would no longer
    // detect it.
    if (!cb) return nullptr;
    // The callback is moved into the lambda, which then owns it; loads finish after this function
    // has returned, so a reference to the parameter would dangle.
    return [cb = std::move(cb)](const engine::Ref<engine::Object>& a) { cb(Out(a)); };
}

// Adds what the concrete loaders have in common: the link to script base B, Get and Recycle for
// obtaining and giving back an instance, and the fields Sequence and isOver. It returns the same
// builder, so the caller goes on chaining its own members. The builder is taken by non-const
// reference, which is why the callers keep it in a named local.
template <class T, class B>
auto& Operation(binding::ClassBuilder<T>& c) {
    // The word template is required because the type of c depends on T; without it the compiler
    // would read the < as a comparison.
    return c.template Base<B>()
        .Static("Get", [] { return T::Get(); })
        .Static("Recycle", [](const std::shared_ptr<T>& o) { T::Recycle(o); })
        .Field("Sequence", &T::Sequence)
        .Field("isOver", &T::isOver);
}

}  // namespace

// Registers the shared operation type first, then the two bases that carry a bundle or an asset,
// then the concrete loaders. Each concrete loader goes through Operation, which names the base it
// extends, so members such as isDone and Dispose are exported once, on ResourceAsyncOperation.
void RegisterLoaders(binding::Registry& r) {
    // MoveNext, Reset and Current give the object the shape of an enumerator. Current is a
    // constant empty optional: waiting on a load produces no values in between, and the results
    // are read from members of the derived types.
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

    // The bundle name is plain data and can be a field. The bundle itself is an engine reference,
    // so it needs a property with Out for reading and In for writing.
    r.Class<BaseAssetBundleAsyncLoader>("BaseAssetBundleAsyncLoader")
        .Base<ResourceAsyncOperation>()
        .Field("assetbundleName", &BaseAssetBundleAsyncLoader::assetbundleName)
        .Property(
            "assetbundle", [](BaseAssetBundleAsyncLoader& l) { return Out(l.assetbundle); },
            [](BaseAssetBundleAsyncLoader& l, const Bundle& b) { l.assetbundle = In(b); });
    // The counterpart for single assets, with the same pair of conversions around the asset
    // member.
    r.Class<BaseAssetAsyncLoader>("BaseAssetAsyncLoader")
        .Base<ResourceAsyncOperation>()
        .Property(
            "asset", [](BaseAssetAsyncLoader& l) { return Out(l.asset); },
            [](BaseAssetAsyncLoader& l, const Obj& a) { l.asset = In(a); });

    auto bl = r.Class<AssetBundleAsyncLoader>("AssetBundleAsyncLoader");
    // The dependency list is handed to Init as an optional, so nil and an empty table stay
    // distinct: nil arrives as no list, {} as a list with zero names. ResetShader accepts an
    // object and does nothing, so a script may call it without effect.
    Operation<AssetBundleAsyncLoader, BaseAssetBundleAsyncLoader>(bl)
        .Method("Init", [](AssetBundleAsyncLoader& l, const std::string& n,
                           std::optional<std::vector<std::string>> d) { l.Init(n, std::move(d)); })
        .Method("ResetShader", [](AssetBundleAsyncLoader&, const Obj&) {})
        .Field("waitingList", &AssetBundleAsyncLoader::waitingList)
        .Field("waitingCount", &AssetBundleAsyncLoader::waitingCount)
        .Field("dependances", &AssetBundleAsyncLoader::dependances);

    auto al = r.Class<AssetAsyncLoader>("AssetAsyncLoader");
    // The three Init forms differ in their second argument: a bundle name, an asset that is
    // already at hand, or a bundle loader. The asset needs In, while the loader is passed on as
    // the shared pointer it is. All three send the callback through Wrap, so leaving it out
    // reaches Init as a null callback.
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
    // Takes a request that has already been started, for example the result of LoadAssetAsync on a
    // bundle. Requests are shared pointers on both sides, so neither In nor Out is needed, and
    // this Init has no callback.
    Operation<AssetLoadingAsyncLoader, BaseAssetAsyncLoader>(ll)
        .Method("Init", [](AssetLoadingAsyncLoader& l, const std::string& a,
                           const std::shared_ptr<engine::AssetBundleRequest>& q) { l.Init(a, q); })
        .Field("assetbundleRequest", &AssetLoadingAsyncLoader::assetbundleRequest)
        .Field("AssetName", &AssetLoadingAsyncLoader::AssetName);

    auto ml = r.Class<MapAssetsAsync>("MapAssetsAsync");
    // Works on an opened bundle, which In converts; GetPrefixPath and the request need no
    // conversion.
    Operation<MapAssetsAsync, BaseAssetBundleAsyncLoader>(ml)
        .Method("Init", [](MapAssetsAsync& l, const std::string& n, const Bundle& b) { l.Init(n, In(b)); })
        .Method("GetPrefixPath", &MapAssetsAsync::GetPrefixPath)
        .Field("assetbundleRequest", &MapAssetsAsync::assetbundleRequest);

    auto wr = r.Class<ResourceWebRequester>("ResourceWebRequester");
    // Derives directly from ResourceAsyncOperation, because a fetch may return text or bytes and
    // not just a bundle. Leaving out the third argument of Init means noCache is false. The file
    // of Start is treated differently: a nil is passed on as an empty optional, so Start itself
    // can tell that no file was named. bytes and EncryptBytes are put into binding::Bytes so that
    // they cross as binary data.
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

// Exports the manager almost one to one. Where a method appears several times, each entry serves
// one argument count: a member pointer does not carry C++ default arguments, so every shorter form
// needs a lambda that makes the shorter call. A new default in the manager thus reaches these
// forms by itself, except where the lambda spells the value out.
void RegisterManager(binding::Registry& r) {
    // Instance is evaluated on each read, so a script does not keep the manager that existed at
    // registration. The one-argument LoadAssetBundleAsync passes true explicitly. The resource
    // maps are returned by reference, which a lambda does only because its return type says so;
    // without it the script would be given a copy. assetsPathMapping is lent as a raw pointer, so
    // the manager stays the owner.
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
        .Property("DownloadUrl",
                  [](const Mgr& m) -> std::optional<std::string> {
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
        .Method("MapAssetPath",
                [](Mgr& m, const std::string& p, NameOut ab, NameOut a) {
                    // The bundle name is b and the asset name n here, since a is already the
                    // script's output argument; the order matches MapAssetPath of the mapping.
                    return MapNames(ab, a,
                                    [&](std::string& b, std::string& n) { return m.MapAssetPath(p, b, n); });
                })
        .Method("getAbName", [](Mgr& m, const std::string& p) { return m.getAbName(p); })
        .Method("GetAssetBundleName", [](Mgr& m, const std::string& p) { return m.GetAssetBundleName(p); })
        .Method("LoadAssetAsyncWithCallBack",
                [](Mgr& m, const std::string& p, const std::optional<std::string>& type, AssetCb cb) {
                    // A nil type becomes an empty string, and a nil callback stays null through
                    // Wrap, so a script can call this with the path alone filled in.
                    return m.LoadAssetAsyncWithCallBack(p, type.value_or(""), Wrap(std::move(cb)));
                })
        .Method("LoadAssetAsync", [](Mgr& m, const std::string& p) { return m.LoadAssetAsync(p); })
        .Method("LoadAssetAsync",
                [](Mgr& m, const std::string& p, const std::optional<std::string>& t) {
                    // LoadAssetAsync(p, nil) becomes LoadAssetAsync(p, ""), whereas the
                    // one-argument form above leaves the second value to the manager.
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

}  // namespace lua_assetbundles
