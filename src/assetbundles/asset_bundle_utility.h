#pragma once
// Name conversions between asset paths, package paths, logical bundle names and bundle file names, and the
// two bundle roots (read-only package root, writable download root; the download root wins).
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/application.h"
#include "engine/assets/sprite.h"

class AssetBundleUtility {
  public:
    // "Assets/AssetsPackage/": the prefix of every asset path.
    static const std::string& PackagePrefix();

    static std::optional<std::string> GetPlatformName(engine::RuntimePlatform platform);

    static std::string GetStreamingAssetsFilePath(std::string_view assetPath = {});
    static std::string GetStreamingAssetsDataPath(std::string_view assetPath = {});
    static std::string GetAssetsFilePath(std::string_view assetPath = {});
    static std::string GetPersistentDataPath(std::string_view assetPath = {});
    static std::string GetPersistentFilePath(std::string_view assetPath = {});
    static bool CheckPersistentFileExsits(std::string_view filePath);
    static std::string GetAssetBundleFileUrl(std::string_view filePath);

    // MD5 of the logical name as 32 lower-case hex digits, then ".assetbundle".
    static std::string ConvertAssetBundleMd5Name(std::string_view abName);
    // Logical bundle name of an asset path or folder; none for the empty text.
    static std::optional<std::string> AssetBundlePathToAssetBundleName(std::string_view assetPath);

    static bool IsPackagePath(std::string_view assetPath);
    static std::string AssetsPathToPackagePath(std::string_view assetPath);
    static std::string PackagePathToAssetsPath(std::string_view assetPath);

    // A new texture of the sprite's rectangle (cut to whole pixels) with a copy of those pixels; none for a
    // missing sprite or texture.
    static engine::Ref<engine::Texture2D> SpriteToTexture2D(const engine::Ref<engine::Sprite>& sprite);

    static bool EndsWith(std::string_view s, std::string_view suffix) {
        return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
    }
    static bool StartsWith(std::string_view s, std::string_view prefix) {
        return s.substr(0, prefix.size()) == prefix;
    }
};
