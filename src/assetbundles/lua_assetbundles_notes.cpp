// The reference's sentences, parameter names and examples for the asset bundle types.
#include "assetbundles/lua_assetbundles_notes.h"

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/asset_loading_async_loader.h"
#include "assetbundles/map_assets_async.h"
#include "binding/binding.h"

namespace {

using P = std::vector<std::string>;

// Members every pooled loader class exports.
template <class T>
void NotePooled(binding::ClassBuilder<T>& b) {
    // One wording has to suit all five classes that pass through here, so a sentence true of a
    // single class belongs in that class's own chain. In MapAssetsAsync, Get and Recycle go to a
    // pool picked by the class itself, and Dispose ends by calling Recycle, so a script that
    // disposes a loader need not recycle it as well.
    b.Note("Get", "A spent object from the class's pool, else a new one with the next sequence number.")
        .Note("Recycle", "Puts the object into the pool (once; a second recycle is ignored).", P{"obj"})
        .Note("Sequence", "The creation number of this object within its class.")
        .Note("isOver", "Whether the load has finished.");
}

// Attaches the reference text for the types that deal in names, paths and lists rather than
// running loads. Note takes the member's name, its sentence, then optionally the parameter names
// and the result; {} fills the parameter place when only a result follows. Member names are plain
// strings, so the compiler does not catch one that no longer matches its class, and spellings such
// as SaveToDiskCahce follow the C++ member. Adjacent string literals join with nothing between
// them, so a sentence split over lines needs its space inside the quotes.
void NoteNames(binding::Registry& r) {
    // These sentences quote the constants' values, and the notes on AssetBundleUtility and
    // AssetsPathMapping quote several again. Changing a constant therefore means changing the text
    // in each place.
    r.Class<AssetBundleConfig>("AssetBundleConfig")
        .Note("AssetBundlesFolderName", "\"AssetBundles_mrv\": the bundle folder of the package root.")
        .Note("AssetBundlesDownloadFolderName",
              "\"AssetBundles_mrv_h\": the bundle folder of the download root.")
        .Note("AssetBundleSuffix", "\".assetbundle\".")
        .Note("AssetsFolderName", "\"AssetsPackage\".")
        .Note("ChannelFolderName", "\"Channel\".")
        .Note("AssetsPathMapFileName", "\"AssetsMap.bytes\": the assets map's asset name.")
        .Note("VariantsMapFileName", "\"VariantsMap.bytes\".")
        .Note("CommonMapPattren", "\",\": the separator of catalogue lines.");

    // Two kinds of bundle name run through these notes: the logical name made from a path, and the
    // file name made by hashing that logical name. In the example the package prefix goes,
    // "UI/Login Panel" loses its space, the slash becomes a dot, and lower-casing plus the suffix
    // gives "ui.loginpanel.assetbundle". Dots must turn into underscores before slashes turn into
    // dots, or the new dots would be replaced too. The file name has 32 digits and a 12-character
    // suffix, 44 in all. The example is a raw string, which ends at the first closing parenthesis
    // directly followed by a double quote.
    r.Class<AssetBundleUtility>("AssetBundleUtility")
        .Note("GetPlatformName", "\"Android\" or \"iOS\" for those platform codes.", P{"platform"},
              "nil for any other platform.")
        .Note("GetStreamingAssetsFilePath",
              "The package root (streaming assets + \"AssetBundles_mrv\") joined with path.", P{"path"})
        .Note("GetStreamingAssetsDataPath", "The same as GetStreamingAssetsFilePath.", P{"path"})
        .Note("GetAssetsFilePath", "The streaming-assets folder joined with path.", P{"path"})
        .Note("GetPersistentDataPath",
              "The download root (persistent data + \"AssetBundles_mrv_h\") joined with path.", P{"path"})
        .Note("GetPersistentFilePath", "\"file://\" followed by GetPersistentDataPath(path).", P{"path"})
        .Note("CheckPersistentFileExsits", "Whether path is a regular file under the download root.",
              P{"path"})
        .Note("GetAssetBundleFileUrl",
              "The download root's file URL when the file is there, else the package root's path.", P{"path"})
        .Note("ConvertAssetBundleMd5Name", "The bundle file name of a logical bundle name.", P{"name"},
              "32 lower-case hex digits of its MD5, then \".assetbundle\".")
        .Note("AssetBundlePathToAssetBundleName",
              "The logical bundle name of an asset path or package path: spaces dropped, '.' as '_', '/' as "
              "'.', "
              "ASCII lower-cased, \".assetbundle\" added.",
              P{"path"}, "nil for the empty text.")
        .Note("IsPackagePath", "Whether path starts with \"Assets/AssetsPackage/\".", P{"path"})
        .Note("AssetsPathToPackagePath",
              "path without \"Assets/AssetsPackage/\"; any other path is logged as an error and returned as "
              "it is.",
              P{"path"})
        .Note("PackagePathToAssetsPath", "\"Assets/AssetsPackage/\" followed by path.", P{"path"})
        .Note("SpriteToTexture2D",
              "A new texture with a copy of the sprite's pixels (its rectangle in whole pixels).",
              P{"sprite"}, "nil for a missing sprite or texture.")
        .Example(R"(local U = CS.AssetBundleUtility
assert(U.AssetBundlePathToAssetBundleName("Assets/AssetsPackage/UI/Login Panel") == "ui.loginpanel.assetbundle")
assert(U.AssetsPathToPackagePath("Assets/AssetsPackage/UI/a.prefab") == "UI/a.prefab")
local file = U.ConvertAssetBundleMd5Name("ui.loginpanel.assetbundle")
assert(#file == 32 + #".assetbundle"))");

    // The bundle comes first on a line and the package path second, so a line
    // "x.assetbundle,UI/a.prefab" gives assetbundleName "x.assetbundle" and assetName
    // "UI/a.prefab".
    r.Class<ResourcesMapItem>("ResourcesMapItem")
        .Summary("One line of the assets map.")
        .Note("new", "An empty item.")
        .Note("assetbundleName", "The bundle file that holds the asset.")
        .Note("assetName", "The asset's package path.");

    // The map cannot be used to find its own bundle, so that name is derived from the asset path
    // instead: "AssetsMap.bytes" becomes "assetsmap_bytes" and then gets the suffix. Lookups run
    // both ways, from path to bundle and from bundle to paths; MapAssetsAsync uses the second to
    // file the objects it has read. Because a repeated path stops the reading, the lines after it
    // do not enter the map.
    r.Class<AssetsPathMapping>("AssetsPathMapping")
        .Note("new", "An empty map; it is read from the asset \"Assets/AssetsPackage/AssetsMap.bytes\".")
        .Note("PATTREN", "\",\": the separator of a line.")
        .Note("AssetName", "The asset that holds the map.")
        .Note("AssetbundleName",
              "The logical name of the bundle that holds the map (\"assetsmap_bytes.assetbundle\").")
        .Note("Initialize",
              "Replaces the map by the \"bundle,packagepath\" lines of content; empty content changes "
              "nothing, a "
              "repeated path is logged and stops the reading.",
              P{"content"})
        .Note("MapAssetPath", "Looks up a package path.", P{"path"},
              "whether it is mapped, the bundle file name and the asset path.")
        .Note("GetAllAssetNames", "The package paths of a bundle file's assets.", P{"bundle"},
              "a sequence, empty for an unknown bundle.")
        .Note("GetAssetBundleName", "The bundle file that holds a package path.", P{"path"},
              "nil when unmapped.");

    // One note serves both ways to construct an item: the parameter list names the full form, and
    // the sentence covers the empty one.
    r.Class<DownloadItem>("DownloadItem")
        .Note("new", "An item; with no arguments the fields are empty and 0.",
              P{"name", "md5", "size", "flag"})
        .Note("name", "The bundle file name.")
        .Note("md5", "The MD5 text of the file.")
        .Note("size", "The file's size in bytes.")
        .Note("flag", "1 for the background set, else 0.");

    // The script name carries the namespace as a prefix, unlike the other classes here. The first
    // entry with a name wins: adding the same name twice to an empty map leaves Count at 1, and
    // the second Add returns false. Items hands out copies, so changing one of them leaves the map
    // as it was.
    r.Class<mrv::ResMap>("mrv.ResMap")
        .Note("Count", "Number of entries.")
        .Note("ContainsKey", "Whether an entry has that name.", P{"name"})
        .Note("Clear", "Removes every entry.")
        .Note("Add", "Appends the item unless its name is already there.", P{"item"},
              "false when it was there.")
        .Note("Items", "The entries in file order.", {}, "a sequence of copies.");

    // The graph and the kept bytes are separate: LoadFromAssetbundle fills only the first and
    // SaveBytes only the second, so saving without an earlier SaveBytes returns false even when a
    // graph has been read. CompareTo works one way. Called on an older graph with a newer one as
    // other, it gives the new and changed bundles, but not those that only the older graph has.
    r.Class<Manifest>("Manifest")
        .Note("new",
              "An empty graph for the manifest bundle (named by AssetBundleManager.ManifestBundleName).")
        .Note("assetName", "\"AssetBundleManifest\": the manifest's asset name.")
        .Note("AssetbundleName", "The manifest bundle's file name.")
        .Note("LoadFromAssetbundle",
              "Reads the manifest asset from the bundle; nil is logged and keeps the graph empty.",
              P{"bundle"})
        .Note("assetbundleManifest", "The engine manifest, nil before one was read.")
        .Note("Length", "Number of bundles in the graph.")
        .Note("GetAllAssetBundleNames", "Every bundle name.")
        .Note("GetAllAssetBundlesWithVariant", "Every bundle name that has a variant.")
        .Note("GetDirectDependencies", "The bundles name depends on directly.", P{"name"})
        .Note("GetAllDependencies", "The bundles name depends on, directly or not.", P{"name"})
        .Note("GetAssetBundleHash", "The bundle's hash.", P{"name"}, "32 hex digits.")
        .Note("CompareTo", "The bundles other has that this graph lacks or holds with another hash.",
              P{"other"}, "a sequence; empty for nil.")
        .Note("SaveBytes", "Keeps the manifest bundle's bytes for SaveToDiskCahce.", P{"bytes"})
        .Note("SaveToDiskCahce", "Writes the kept bytes to the manifest's file in the download root.", {},
              "whether it was written.");
}

// Notes the shared bases first, then the five pooled classes. The pooled loaders follow one cycle:
// Get an object, Init it, let Update run each frame until isOver, then Dispose it back to the
// pool. After Dispose the object may be handed out again by Get, so a script must not hold on to
// it; whatever it needs from the loader has to be taken out before that.
void NoteLoaders(binding::Registry& r) {
    // MoveNext answers the opposite question to IsDone: true means keep waiting. In MapAssetsAsync
    // the finished state is set by Update and not by asking for it, so a frame task waiting on an
    // operation that nobody updates would wait on. The method and property spellings, IsDone and
    // isDone, report the same state.
    r.Class<ResourceAsyncOperation>("ResourceAsyncOperation")
        .Note("MoveNext", "Whether a waiting frame task must wait on (not IsDone()).")
        .Note("Reset", "Does nothing.")
        .Note("Current", "Always nil.")
        .Note("Update", "One step of the load; the manager calls it every frame.")
        .Note("IsDone", "Whether the load has finished.")
        .Note("Progress", "The load's progress from 0 to 1.")
        .Note("Dispose", "Lets go of what the load holds and returns the object to its pool.")
        .Note("isDone", "Whether the load has finished.")
        .Note("progress", "The load's progress from 0 to 1.");

    r.Class<BaseAssetBundleAsyncLoader>("BaseAssetBundleAsyncLoader")
        .Summary("Base of the loaders that end with a bundle.")
        .Note("assetbundleName", "The bundle file name.")
        .Note("assetbundle", "The loaded bundle, nil until it is in the cache.");
    // A nil asset has two meanings, still loading or not in the bundle, so a script has to check
    // isDone to tell them apart.
    r.Class<BaseAssetAsyncLoader>("BaseAssetAsyncLoader")
        .Summary("Base of the loaders that end with an asset.")
        .Note("asset", "The loaded asset, nil until done (and for an asset the bundle lacks).");

    // NotePooled takes the builder by non-const reference, so the builder is kept in a named
    // variable instead of being chained straight from the call. The four pooled classes below do
    // the same.
    auto bl = r.Class<AssetBundleAsyncLoader>("AssetBundleAsyncLoader");
    NotePooled(bl);
    // For a bundle with two dependencies and none of the three in the cache, waitingCount is 3 and
    // stays so, while waitingList shrinks to empty. The references last only as long as the wait.
    // A count of 0 afterwards means that no load needs the bundle, not that it has left the cache.
    bl.Summary("Waits until a bundle and its dependencies are in the manager's bundle cache.")
        .Note("Init",
              "Starts waiting for name and deps, taking a reference on each; the references are given back "
              "when "
              "everything arrived or failed.",
              P{"name", "deps"})
        .Note("ResetShader", "Does nothing.", P{"asset"})
        .Note("waitingList", "The bundles not yet in the cache.")
        .Note("waitingCount", "How many bundles were waited for at the start.")
        .Note("dependances", "The dependencies from the manifest, nil without a manifest.");

    auto al = r.Class<AssetAsyncLoader>("AssetAsyncLoader");
    NotePooled(al);
    // The second argument of Init is called "source" because it stands for three things: a bundle
    // name, an asset already at hand, or a bundle loader to wait for. Which one is given decides
    // whether the loader is done at once or has to pass through a bundle load first.
    al.Summary("Loads one asset from its bundle (loading the bundle first when needed), then calls back.")
        .Note(
            "Init",
            "Loads assetName from the bundle named by the second argument (from the cache or after loading "
            "it), takes an asset at hand (done at once), or waits for a bundle loader; cb(asset) runs at the "
            "end.",
            P{"assetName", "source", "cb"})
        .Note("assetbundleLoader", "The bundle loader waited for, if any.")
        .Note("assetBundleRequest", "The engine's asset read, while it runs.")
        .Note("AssetbundleName", "The bundle file name.")
        .Note("AssetName", "The asset path.");

    auto ll = r.Class<AssetLoadingAsyncLoader>("AssetLoadingAsyncLoader");
    NotePooled(ll);
    // This loader takes no callback and does not start the read itself. The result is picked up
    // from the manager's asset cache under the name given to Init, so that name must be the
    // package path later lookups will use.
    ll.Summary("Finishes an asset read started elsewhere; the asset goes into the manager's asset cache.")
        .Note("Init", "Watches request and caches its asset under assetName when it is done.",
              P{"assetName", "request"})
        .Note("assetbundleRequest", "The engine's asset read.")
        .Note("AssetName", "The cache key.");

    auto ml = r.Class<MapAssetsAsync>("MapAssetsAsync");
    NotePooled(ml);
    // The assets are fetched from the cache by package path, not from this loader. GetPrefixPath
    // works on the name given to Init, so Init has to come first; the fourth part of the example
    // name, "x", plays no role in the result.
    ml.Summary("Reads every asset of a loaded map bundle into the asset cache under its package paths.")
        .Note("Init", "Starts reading all assets of bundle.", P{"name", "bundle"})
        .Note("GetPrefixPath",
              "The package folder of a map bundle name: \"map.a1.b2.x\" gives \"Map/A1/B2/\".", {},
              "nil (logged) for a name of fewer than three parts.")
        .Note("assetbundleRequest", "The engine's read of all assets.");

    auto wr = r.Class<ResourceWebRequester>("ResourceWebRequester");
    NotePooled(wr);
    // Init only stores the settings, and nothing is sent until Start. Bytes gives the data as
    // received and EncryptBytes the unscrambled form; reading the latter repeatedly does not
    // unscramble it again. The field timeout holds a moment, the time of sending, and not a
    // duration. With noCache left at false, the finished result may go into the bundle cache.
    wr.Note("Init",
            "Sets the name and address; noCache (default false) keeps the result out of the bundle cache.",
            P{"name", "url", "noCache"})
        .Note("Start", "Sends the GET; the body goes to file when one is given, else to memory.", P{"file"})
        .Note("bytes", "The bytes received, as they came.")
        .Note("text", "The bytes received as text.")
        .Note("error", "The request's error, nil while there is none.")
        .Note("EncryptBytes", "The bytes received, unscrambled (the same bytes on every read).")
        .Note("assetbundle",
              "A bundle opened from the bytes (unscrambled first for a \".assetbundle\" address).", {},
              "nil when there are no bytes or they are no bundle.")
        .Note("timeout", "The time the request was sent.")
        .Note("dprogress", "A progress figure kept for the scripts.")
        .Note("noCache", "Whether the result stays out of the bundle cache.")
        .Note("assetbundleName", "The name the request is registered under.")
        .Note("url", "The address fetched.");
}

// Notes the class that joins the others. A load by package path looks the path up in the assets
// map, loads the bundle file found there together with its dependencies, reads the asset, puts it
// within reach of the callback and returns nil at the start if the path is unmapped. Initialize
// has to run first, since the manifest and the assets map are nil before it. Update drives all of
// this once per frame; with five bundle files queued and none running, three fetches start and two
// wait for a free place.
void NoteManager(binding::Registry& r) {
    // Logical and file names both end in ".assetbundle", so LoadAssetBundleAsync cannot tell them
    // apart: pass convertName as false with a file name, or it is hashed a second time.
    // SetAssetBundleResident takes the logical name, while IsAssetBundleResident takes the file
    // name. The reference count covers loads in flight and residency is a separate hold, which is
    // why unloading checks both. For an unmapped path getAbName gives "" but GetAssetBundleName
    // gives nil; in Lua "" counts as true, so a plain truth test works only for the second.
    r.Class<AssetBundleManager>("AssetBundleManager")
        .Note("Instance", "The manager under \"Boot\", created on first use.")
        .Note("Startup", "Does nothing: reading Instance has already created the manager.")
        .Note("MAX_ASSETBUNDLE_CREATE_NUM", "3: bundle files fetched at the same time.")
        .Note("ManifestBundleName", "The manifest bundle's name (the package name).")
        .Note(
            "Initialize",
            "A frame task that reads the manifest, the assets map and the installed \"res_map.txt\", logging "
            "what cannot be read.",
            {}, "the frame task.")
        .Note("Cleanup",
              "A frame task that waits up to 10 seconds for running loads, then unloads every bundle and "
              "empties "
              "the caches, counts and resident set.",
              {}, "the frame task.")
        .Note("curManifest", "The dependency graph, nil before Initialize.")
        .Note("DownloadUrl", "Setting.SERVER_RESOURCE_ADDR, nil while unset.")
        .Note("IsProsessRunning", "Whether any fetch, bundle creation or loader is still running.")
        .Note("LoadAssetBundleAsync",
              "Loads a bundle and its dependencies; a logical name (ending \".assetbundle\") is turned into "
              "the "
              "file name unless convertName is false.",
              P{"name", "convertName"}, "the bundle loader.")
        .Note("CreateAssetBundleAsync", "Queues the fetch of one bundle file unless it is loaded or queued.",
              P{"name"}, "whether it was queued; false for a name outside the bundle folders.")
        .Note(
            "SetAssetBundleResident",
            "Marks a logical bundle name's file as resident (never unloaded without unloadResident) or not.",
            P{"name", "resident"})
        .Note("IsAssetBundleResident", "Whether the bundle file is resident.", P{"name"})
        .Note("IsAssetBundleLoaded", "Whether the bundle file is in the bundle cache.", P{"name"})
        .Note("GetAssetBundleCache", "The cached bundle.", P{"name"}, "the bundle or nil.")
        .Note("AddAssetBundleCache", "Puts a bundle into the cache and wakes the loaders waiting for it.",
              P{"name", "bundle"})
        .Note("RemoveAssetBundleCache", "Drops a bundle from the cache without unloading it.", P{"name"})
        .Note("GetReferenceCount", "The bundle's count of loads in flight.", P{"name"}, "0 when unknown.")
        .Note("IncreaseReferenceCount", "Adds one to the bundle's count.", P{"name"}, "the new count.")
        .Note("DecreaseReferenceCount", "Takes one from the bundle's count.", P{"name"}, "the new count.")
        .Note("UnloadAssetBundle",
              "Unloads a cached bundle and then its dependencies, unless a load uses it or it is resident "
              "(without unloadResident).",
              P{"name", "unloadResident", "unloadAllLoadedObjects"}, "whether it was unloaded.")
        .Note("UnloadAssetBundleDependencies", "Unloads the bundle's dependencies that are free to go.",
              P{"name"})
        .Note("TryUnloadAssetBundle", "Unloads the bundle, resident or not, when no load uses it.",
              P{"name", "unloadAllLoadedObjects"}, "whether it was unloaded.")
        .Note("UnloadUnusedAssetBundles",
              "Unloads every counted bundle with no load in flight, repeating while that frees more.",
              P{"unloadResident", "unloadAllLoadedObjects"})
        .Note("GetAssetBundleAsyncCreater", "The queued or running fetch of a bundle file.", P{"name"},
              "the requester or nil.")
        .Note("MapAssetPath", "Looks up a package path in the assets map.", P{"path"},
              "whether it is mapped, the bundle file name and the asset path.")
        .Note("getAbName", "The bundle file that holds a package path.", P{"path"}, "\"\" when unmapped.")
        .Note("GetAssetBundleName", "The bundle file that holds a package path.", P{"path"},
              "nil when unmapped.")
        .Note(
            "LoadAssetAsyncWithCallBack",
            "Loads the asset of a package path (from the cache, or after loading its bundle); cb(asset) runs "
            "when it is there.",
            P{"path", "assetType", "cb"}, "the asset loader, or nil for an unmapped path.")
        .Note("LoadAssetAsync", "LoadAssetAsyncWithCallBack without a callback.", P{"path", "assetType"},
              "the asset loader, or nil for an unmapped path.")
        .Note("AddAssetbundleAssetsCache",
              "Reads every asset the assets map lists for a cached bundle into the asset cache.", P{"name"})
        .Note("IsAssetLoaded", "Whether the package path is in the asset cache.", P{"path"})
        .Note("GetAssetCache", "The cached asset.", P{"path"}, "the asset or nil.")
        .Note("AddAssetCache", "Puts an asset into the cache under a package path.", P{"path", "asset"})
        .Note("RemoveAsset", "Drops an asset from the cache.", P{"path"})
        .Note("ClearAssetsCache", "Empties the asset cache.")
        .Note("ResetShader", "Does nothing.", P{"asset"})
        .Note("RequestAssetBundleAsync",
              "Queues a fetch of a bundle file from the download or package root, kept out of the cache; the "
              "caller disposes it.",
              P{"name"}, "the requester; nil for a name already queued or outside the bundle folders.")
        .Note(
            "RequestAssetFileAsync",
            "Queues a fetch of a file from the download root or the package root (only the package root with "
            "streamingAssetsOnly).",
            P{"file", "streamingAssetsOnly"}, "the requester or nil.")
        .Note("DownloadWebResourceAsync", "Queues a fetch of an address.", P{"url"}, "the requester or nil.")
        .Note("DownloadAssetFileAsync",
              "Queues a fetch of exUrl + file; an empty exUrl means the resource address, nil means file "
              "alone.",
              P{"file", "exUrl"}, "the requester; nil while DownloadUrl is unset.")
        .Note("DownloadAssetBundleAsync", "As DownloadAssetFileAsync.", P{"file", "exUrl"},
              "the requester or nil.")
        .Note("NewDownloadAssetFileAsync",
              "As DownloadAssetFileAsync, but the requester is not queued: the caller starts and updates it.",
              P{"file", "exUrl"}, "the requester or nil.")
        .Note("NewDownloadAssetBundleAsync", "As NewDownloadAssetFileAsync.", P{"file", "exUrl"},
              "the requester or nil.")
        .Note("local_res_map", "The installed resource map (live).")
        .Note("host_res_map", "The server's resource map (live).")
        .Note("assetsPathMapping", "The assets map, nil before Initialize.")
        .Note("Update",
              "One pass of the frame's work: finished fetches become bundles, up to three queued fetches "
              "start, "
              "loaders advance.")
        .Example(R"(local mgr = CS.AssetBundleManager.Instance
-- Reference counts keep a bundle loaded while loads that need it are in flight.
assert(mgr:IncreaseReferenceCount("ui.assetbundle") == 1)
assert(not mgr:UnloadAssetBundle("ui.assetbundle"))
assert(mgr:DecreaseReferenceCount("ui.assetbundle") == 0)
-- The asset cache is keyed by package path.
local prefab = CS.Engine.GameObject("LoginPanel")
mgr:AddAssetCache("UI/LoginPanel.prefab", prefab)
assert(mgr:IsAssetLoaded("UI/LoginPanel.prefab") and mgr:GetAssetCache("UI/LoginPanel.prefab") == prefab)
-- After Initialize, a load by package path:
-- mgr:LoadAssetAsyncWithCallBack("UI/LoginPanel.prefab", nil, function(asset) ... end))");
}

}  // namespace

// The only function here visible to other files; the helpers sit in the unnamed namespace. Each
// class is noted in exactly one of the three helpers, so a new class needs a place in just one of
// them.
void NoteAssetbundles(binding::Registry& r) {
    NoteNames(r);
    NoteLoaders(r);
    NoteManager(r);
}
