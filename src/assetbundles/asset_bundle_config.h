/*
 * Holds only compile-time strings for folders, file names, the bundle suffix and a separator, with
 * no state.
 */
#pragma once
// Naming constants shared by the content build and the host.

class AssetBundleConfig {
  public:
    static constexpr const char* AssetBundlesFolderName = "AssetBundles_mrv";
    static constexpr const char* AssetBundlesDownloadFolderName = "AssetBundles_mrv_h";
    // LoadAssetBundleAsync tests for this same suffix with its own literal, so a change here must
    // be made there too.
    static constexpr const char* AssetBundleSuffix = ".assetbundle";
    static constexpr const char* AssetsFolderName = "AssetsPackage";
    static constexpr const char* ChannelFolderName = "Channel";
    static constexpr const char* AssetsPathMapFileName = "AssetsMap.bytes";
    static constexpr const char* VariantsMapFileName = "VariantsMap.bytes";
    static constexpr const char* CommonMapPattren = ",";
};
