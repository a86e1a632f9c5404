// Checks and conversions only: engine references become shared pointers (a destroyed object reads as
// nil); frame tasks go to Lua as frame-task objects.
#include "assetbundles/lua_assetbundles.h"

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/lua_assetbundles_parts.h"
#include "binding/binding.h"
#include "binding/engine_convert.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"

namespace {

using namespace lua_assetbundles;
using P = std::vector<std::string>;

// The engine types the loaders hand out, for when the engine's own exports have not registered them.
void RegisterEngineParts(binding::Registry& r) {
    // Each block of this function asks Find first, so a type that the engine's exports have
    // already registered keeps that registration. Object comes before the others because
    // TextAsset, AssetBundleManifest and AssetBundle name it as their Base.
    if (!r.Find(typeid(engine::Object)))
        r.Class<engine::Object>("Engine.Object")
            .Property("name", [](engine::Object& o) { return o.name(); })
            .Method("GetInstanceID", [](engine::Object& o) { return o.GetInstanceID(); });
    // Object members such as name are not repeated here; they come through the Base link.
    if (!r.Find(typeid(engine::TextAsset)))
        r.Class<engine::TextAsset>("Engine.TextAsset")
            .Base<engine::Object>()
            .Property("text", [](engine::TextAsset& t) { return t.text(); })
            .Property("bytes", [](engine::TextAsset& t) {
                // Held in a local so that begin and end belong to the same object; two separate
                // calls to bytes() could return two temporaries with unrelated iterators.
                auto b = t.bytes();
                return binding::Bytes(b.begin(), b.end());
            });
    // Coroutine has no Base, as it is not exported as an engine Object. The state is offered in
    // two spellings, the property isDone, read without a call, and the method IsDone, so scripts
    // may use either.
    if (!r.Find(typeid(engine::Coroutine)))
        r.Class<engine::Coroutine>("Engine.Coroutine")
            .Property("isDone", [](engine::Coroutine& c) { return c.isDone(); })
            .Method("IsDone", [](engine::Coroutine& c) { return c.IsDone(); });
    // The request is a handle that scripts poll: isDone turns true first, and only then do asset
    // and allAssets have something to give. Both convert on each read, so an asset destroyed after
    // the load reads as nil even though the request still exists.
    if (!r.Find(typeid(engine::AssetBundleRequest)))
        r.Class<engine::AssetBundleRequest>("Engine.AssetBundleRequest")
            .Property("isDone", [](engine::AssetBundleRequest& q) { return q.isDone(); })
            .Method("IsDone", [](engine::AssetBundleRequest& q) { return q.IsDone(); })
            .Property("progress", [](engine::AssetBundleRequest& q) { return q.progress(); })
            .Property("asset", [](engine::AssetBundleRequest& q) { return Out(q.asset()); })
            .Property("allAssets",
                      [](engine::AssetBundleRequest& q) {
                          // Out converts one reference at a time, hence the loop. The list is
                          // built anew on each read, so a script that changes its table does not
                          // change the request. The order of allAssets is kept, which lets the
                          // first entry agree with the asset property.
                          std::vector<Obj> out;
                          for (const auto& a : q.allAssets()) out.push_back(Out(a));
                          return out;
                      })
            .Summary(
                "An asynchronous read of one asset or of every asset of a bundle; it completes when the "
                "frame "
                "loop next polls, never in the frame it was asked for.")
            .Note("isDone", "Whether the read has completed.")
            .Note("IsDone", "Whether the read has completed.")
            .Note("progress", "0 until the read completes, then 1.")
            .Note("asset",
                  "The asset read (the first of allAssets for a read of all); nil when none matched.")
            .Note("allAssets", "Every asset read, in the bundle's order; empty until the read completes.");
    // The two list getters need no conversion and are bound by member pointer. The getters that
    // take a bundle name go through lambdas with a std::string parameter, which fixes the argument
    // type the binding has to convert.
    if (!r.Find(typeid(engine::AssetBundleManifest)))
        r.Class<engine::AssetBundleManifest>("Engine.AssetBundleManifest")
            .Base<engine::Object>()
            .Method("GetAllAssetBundles", &engine::AssetBundleManifest::GetAllAssetBundles)
            .Method("GetAllAssetBundlesWithVariant",
                    &engine::AssetBundleManifest::GetAllAssetBundlesWithVariant)
            .Method("GetAssetBundleHash",
                    [](engine::AssetBundleManifest& m, const std::string& n) {
                        // The hash crosses as text, so scripts can compare two builds of a bundle
                        // with plain string equality and need no Hash128 export.
                        return m.GetAssetBundleHash(n).ToString();
                    })
            .Method("GetDirectDependencies", [](engine::AssetBundleManifest& m,
                                                const std::string& n) { return m.GetDirectDependencies(n); })
            .Method("GetAllDependencies", [](engine::AssetBundleManifest& m,
                                             const std::string& n) { return m.GetAllDependencies(n); })
            .Summary(
                "The manifest bundle's record of every bundle with its content hash and direct dependencies; "
                "all names are bundle file names.")
            .Note("GetAllAssetBundles", "Every bundle the manifest lists, in its order.")
            .Note("GetAllAssetBundlesWithVariant", "Always empty: builds here carry no variants.")
            .Note("GetAssetBundleHash", "The bundle's content hash as 32 lower-case hexadecimal digits.",
                  P{"assetBundleName"}, "all zeros for a bundle the manifest does not list.")
            .Note("GetDirectDependencies", "The bundles this one depends on directly, in build order.",
                  P{"assetBundleName"}, "an empty table for an unlisted bundle.")
            .Note(
                "GetAllDependencies",
                "Every bundle this one depends on, directly or not: nearest first, each once, never itself.",
                P{"assetBundleName"}, "an empty table for an unlisted bundle.");
    // Synchronous loads pass their results through Out, while the two asynchronous ones return the
    // request as the engine gives it; conversion then happens when the script reads asset or
    // allAssets from it. Unload takes its flag without a default, so a script has to choose
    // between destroying the loaded objects and leaving them.
    if (!r.Find(typeid(engine::AssetBundle)))
        r.Class<engine::AssetBundle>("Engine.AssetBundle")
            .Base<engine::Object>()
            .Method("LoadAsset",
                    [](engine::AssetBundle& b, const std::string& n) { return Out(b.LoadAsset(n)); })
            .Method("LoadAllAssets",
                    [](engine::AssetBundle& b) {
                        // Same conversion as for allAssets of a request: one Out for each asset,
                        // in bundle order, into a new list.
                        std::vector<Obj> out;
                        for (const auto& a : b.LoadAllAssets()) out.push_back(Out(a));
                        return out;
                    })
            .Method("LoadAssetAsync",
                    [](engine::AssetBundle& b, const std::string& n) { return b.LoadAssetAsync(n); })
            .Method("LoadAllAssetsAsync", [](engine::AssetBundle& b) { return b.LoadAllAssetsAsync(); })
            .Method("Contains", [](engine::AssetBundle& b, const std::string& n) { return b.Contains(n); })
            .Method("GetAllAssetNames", &engine::AssetBundle::GetAllAssetNames)
            .Method("Unload", &engine::AssetBundle::Unload)
            .Summary(
                "An opened bundle file. Assets are found by asset path or by object name (the file name "
                "without its extension), ignoring ASCII case, and are made once.")
            .Note("LoadAsset", "The first asset matching name; loading it again gives the same object.",
                  P{"name"}, "nil when nothing matches or the bundle is unloaded.")
            .Note("LoadAllAssets", "Every asset of the bundle in its order (empty once unloaded).")
            .Note("LoadAssetAsync", "Reads the asset matching name at the next poll of the frame loop.",
                  P{"name"}, "the Engine.AssetBundleRequest.")
            .Note("LoadAllAssetsAsync", "Reads every asset at the next poll of the frame loop.", {},
                  "the Engine.AssetBundleRequest.")
            .Note("Contains", "Whether an asset matches name.", P{"name"})
            .Note("GetAllAssetNames", "The asset paths as stored, in the bundle's order, each once.")
            .Note("Unload",
                  "Releases the bundle (it reads as null from then on); true also destroys every object made "
                  "from it, false leaves them to whoever holds them.",
                  P{"unloadAllLoadedObjects"});
}

// Exports the types that hold names and catalogues rather than running loads: constants, path
// helpers, the assets map, resource map lines and the manifest wrapper. Member pointers are used
// where the C++ signature already suits the binding; a lambda marks a place where a nil, a cast,
// an engine reference or an output argument has to be handled.
void RegisterNames(binding::Registry& r) {
    // Each constant is turned into a std::string here, so the binding receives one type for all of
    // them, and scripts hold a copy taken at registration.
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
    // The path getters that take an optional turn a nil argument into an empty string, so
    // GetPersistentDataPath(nil) runs as GetPersistentDataPath(""). The helpers with a plain
    // string parameter have no such fallback and need a real name or path. GetPlatformName
    // receives the enum as its integer value, because RuntimePlatform is not exported here.
    r.Class<AssetBundleUtility>("AssetBundleUtility")
        .Summary("Name conversions and the two bundle roots (the download root wins).")
        .Static("GetPlatformName",
                [](int p) { return U::GetPlatformName(static_cast<engine::RuntimePlatform>(p)); })
        .Static(
            "GetStreamingAssetsFilePath",
            [](const std::optional<std::string>& p) { return U::GetStreamingAssetsFilePath(p.value_or("")); })
        .Static(
            "GetStreamingAssetsDataPath",
            [](const std::optional<std::string>& p) { return U::GetStreamingAssetsDataPath(p.value_or("")); })
        .Static("GetAssetsFilePath",
                [](const std::optional<std::string>& p) { return U::GetAssetsFilePath(p.value_or("")); })
        .Static("GetPersistentDataPath",
                [](const std::optional<std::string>& p) { return U::GetPersistentDataPath(p.value_or("")); })
        .Static("GetPersistentFilePath",
                [](const std::optional<std::string>& p) { return U::GetPersistentFilePath(p.value_or("")); })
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
            // The sprite arrives as a shared pointer and has to become an engine Ref for the call;
            // the texture goes the other way through Out.
            return Out(U::SpriteToTexture2D(engine::Ref<engine::Sprite>(s)));
        });

    // A plain pair of strings: a script makes an empty item and then fills both fields, since no
    // constructor with arguments is exported.
    r.Class<ResourcesMapItem>("ResourcesMapItem")
        .Constructor<>()
        .Field("assetbundleName", &ResourcesMapItem::assetbundleName)
        .Field("assetName", &ResourcesMapItem::assetName);

    // Initialize(nil) is passed on as an empty content and therefore keeps the current map.
    // GetAllAssetNames returns by value from its lambda, so scripts get a copy and cannot alter
    // the shared empty list that stands for an unknown bundle. The fields AssetName and
    // AssetbundleName are independent of lookups: MapAssetPath is const and cannot set them.
    r.Class<AssetsPathMapping>("AssetsPathMapping")
        .Summary("The assets map: which bundle file holds which package path.")
        .Constructor<>()
        .Constant("PATTREN", std::string(AssetsPathMapping::PATTREN))
        .Field("AssetName", &AssetsPathMapping::AssetName)
        .Field("AssetbundleName", &AssetsPathMapping::AssetbundleName)
        .Method("Initialize", [](AssetsPathMapping& m,
                                 const std::optional<std::string>& c) { m.Initialize(c.value_or("")); })
        .Method("MapAssetPath",
                [](AssetsPathMapping& m, const std::string& path, NameOut ab, NameOut asset) {
                    // MapNames supplies two strings for the C++ output parameters and connects
                    // them to the script's two output arguments. The bundle name comes first and
                    // the asset name second; both are std::string, so the compiler would not
                    // notice a swap.
                    return MapNames(ab, asset, [&](std::string& b, std::string& a) {
                        return m.MapAssetPath(path, b, a);
                    });
                })
        .Method("GetAllAssetNames",
                [](AssetsPathMapping& m, const std::string& ab) { return m.GetAllAssetNames(ab); })
        .Method("GetAssetBundleName",
                [](AssetsPathMapping& m, const std::string& a) { return m.GetAssetBundleName(a); });

    // Scripts can make an empty item, with size 0 and flag 0, or pass all four values to the
    // factory. The flag is a property rather than a field because it crosses as an int and is cast
    // in both directions.
    r.Class<DownloadItem>("DownloadItem")
        .Summary("One line of a resource map.")
        .Constructor<>()
        .Factory([](std::string n, std::string m, int s, int f) {
            // The cast keeps the low eight bits: 1 stays 1, the background set, while 256 becomes
            // 0.
            return std::make_shared<DownloadItem>(std::move(n), std::move(m), s, static_cast<uint8_t>(f));
        })
        .Field("name", &DownloadItem::name)
        .Field("md5", &DownloadItem::md5)
        .Field("size", &DownloadItem::size)
        .Property(
            "flag", [](DownloadItem& d) { return static_cast<int>(d.flag); },
            [](DownloadItem& d, int f) { d.flag = static_cast<uint8_t>(f); });

    // Items come back by name through the indexer or as a whole list through Items. Count is
    // narrowed to int for the scripts.
    r.Class<mrv::ResMap>("mrv.ResMap")
        .Summary("A resource map by name, in file order.")
        .Property("Count", [](mrv::ResMap& m) { return static_cast<int>(m.Count()); })
        .Method("ContainsKey", [](mrv::ResMap& m, const std::string& n) { return m.ContainsKey(n); })
        .Method("Clear", &mrv::ResMap::Clear)
        .Method("Add", [](mrv::ResMap& m, const DownloadItem& d) { return m.Add(d); })
        .Method("Items", [](mrv::ResMap& m) { return m.Items(); })
        .Indexer([](mrv::ResMap& m, const std::string& n) -> std::optional<DownloadItem> {
            // Find yields a pointer into the map, and the item is copied out of it. Setting size
            // on an indexed item therefore changes the script's copy and leaves the map's line
            // alone. An unknown name gives an empty optional instead of an error.
            if (const DownloadItem* d = m.Find(n)) return *d;
            return std::nullopt;
        });

    // This is the wrapper the manager hands out as curManifest; the engine's own manifest object
    // is reached through assetbundleManifest. LoadFromAssetbundle needs In to turn the script's
    // bundle back into an engine reference, and the hash again crosses as text.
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
                    // A nil manifest is answered with an empty list, because dereferencing the
                    // null pointer would be undefined. The empty list looks the same to a script
                    // as a comparison that returned no names.
                    return o ? m.CompareTo(*o) : std::vector<std::string>{};
                })
        .Method("SaveBytes", [](Manifest& m, const binding::Bytes& b) { m.SaveBytes(b); })
        .Method("SaveToDiskCahce", &Manifest::SaveToDiskCahce);
}

}  // namespace

// The single entry point for this subsystem's exports; the order goes from the basic types to the
// classes whose methods return or accept them.
void RegisterAssetbundles(binding::Registry& r) {
    // First, so that Engine.Object, the requests and the bundles are known before later exports
    // mention them.
    RegisterEngineParts(r);
    RegisterNames(r);
    // Loaders precede the manager, whose load and request methods hand these objects to scripts.
    lua_assetbundles::RegisterLoaders(r);
    lua_assetbundles::RegisterManager(r);
}
