/*
 * Builds the paths and names under which bundles are found, by pure string work apart from one
 * file test and the sprite copy at the end. Locations are joined from an engine root, a bundle
 * folder and a relative name; GetAssetBundleFileUrl picks between the two roots for each call.
 * Names go from asset path to package path to a flat logical bundle name, which can then be hashed
 * into a file name.
 */
#include "assetbundles/asset_bundle_utility.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>

#include "assetbundles/asset_bundle_config.h"
#include "core/logger.h"

namespace {

// Puts exactly one slash between the parts when root has none at its end: "a" and "b" give "a/b",
// as do "a/" and "b". An empty part adds no slash, so the default argument of the path functions
// yields the bare folder. A leading slash in rest is not removed.
std::string Join(const std::string& root, std::string_view rest) {
    if (rest.empty()) return root;
    if (root.empty()) return std::string(rest);
    if (root.back() == '/') return root + std::string(rest);
    return root + "/" + std::string(rest);
}

}  // namespace

const std::string& AssetBundleUtility::PackagePrefix() {
    static const std::string prefix = std::string("Assets/") + AssetBundleConfig::AssetsFolderName + "/";
    return prefix;
}

std::optional<std::string> AssetBundleUtility::GetPlatformName(engine::RuntimePlatform platform) {
    switch (platform) {
        case engine::RuntimePlatform::IPhonePlayer:
            return "iOS";
        case engine::RuntimePlatform::Android:
            return "Android";
        // Other platforms have no name, so callers must handle the empty result.
        default:
            return std::nullopt;
    }
}

std::string AssetBundleUtility::GetStreamingAssetsFilePath(std::string_view assetPath) {
    return Join(Join(engine::Application::streamingAssetsPath(), AssetBundleConfig::AssetBundlesFolderName),
                assetPath);
}

std::string AssetBundleUtility::GetStreamingAssetsDataPath(std::string_view assetPath) {
    return GetStreamingAssetsFilePath(assetPath);
}

// Unlike GetStreamingAssetsFilePath this leaves out the bundle folder and starts directly at the
// streaming assets root.
std::string AssetBundleUtility::GetAssetsFilePath(std::string_view assetPath) {
    return Join(engine::Application::streamingAssetsPath(), assetPath);
}

std::string AssetBundleUtility::GetPersistentDataPath(std::string_view assetPath) {
    return Join(
        Join(engine::Application::persistentDataPath(), AssetBundleConfig::AssetBundlesDownloadFolderName),
        assetPath);
}

std::string AssetBundleUtility::GetPersistentFilePath(std::string_view assetPath) {
    return "file://" + GetPersistentDataPath(assetPath);
}

bool AssetBundleUtility::CheckPersistentFileExsits(std::string_view filePath) {
    // With the error code a file system error does not throw; it counts as "not there", and
    // GetAssetBundleFileUrl then falls back to the packaged file.
    std::error_code ec;
    return std::filesystem::is_regular_file(GetPersistentDataPath(filePath), ec);
}

std::string AssetBundleUtility::GetAssetBundleFileUrl(std::string_view filePath) {
    if (CheckPersistentFileExsits(filePath)) return GetPersistentFilePath(filePath);
    return GetStreamingAssetsFilePath(filePath);
}

std::string AssetBundleUtility::ConvertAssetBundleMd5Name(std::string_view abName) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(abName.data(), abName.size(), digest, &len, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // The 12 is room for ".assetbundle"; it only saves a reallocation.
    out.reserve(len * 2 + 12);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first, so byte 0xAF becomes "af" and the 16 digest bytes become 32 digits.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    out += AssetBundleConfig::AssetBundleSuffix;
    return out;
}

// Flattens a path into one file-name-like word: "Assets/AssetsPackage/UI/Main Panel.prefab" loses
// its prefix and its space and becomes "ui.mainpanel_prefab.assetbundle". Dots must turn into
// underscores in the same pass as slashes into dots, otherwise the new dots would be converted as
// well. Paths that differ only in case or spaces give the same name.
std::optional<std::string> AssetBundleUtility::AssetBundlePathToAssetBundleName(std::string_view assetPath) {
    if (assetPath.empty()) return std::nullopt;
    std::string path(assetPath);
    if (StartsWith(path, "Assets/")) path = AssetsPathToPackagePath(path);
    std::string out;
    out.reserve(path.size() + 12);
    for (char c : path) {
        if (c == ' ') continue;
        if (c == '.')
            out.push_back('_');
        else if (c == '/')
            out.push_back('.');
        else
            out.push_back(c);
    }
    // Appended after the loop, so the suffix keeps its own dot.
    out += AssetBundleConfig::AssetBundleSuffix;
    // Lower-casing ASCII only: names are ASCII in practice and UTF-8 bytes must stay intact.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

bool AssetBundleUtility::IsPackagePath(std::string_view assetPath) {
    return StartsWith(assetPath, PackagePrefix());
}

// A path outside the package folder is logged and returned unchanged, so the caller still gets a
// usable string and no failure signal.
std::string AssetBundleUtility::AssetsPathToPackagePath(std::string_view assetPath) {
    if (IsPackagePath(assetPath)) return std::string(assetPath.substr(PackagePrefix().size()));
    Logger::LogError("Asset path is not a package path!");
    return std::string(assetPath);
}

std::string AssetBundleUtility::PackagePathToAssetsPath(std::string_view assetPath) {
    return PackagePrefix() + std::string(assetPath);
}

engine::Ref<engine::Texture2D> AssetBundleUtility::SpriteToTexture2D(
    const engine::Ref<engine::Sprite>& sprite) {
    if (!sprite) return {};
    engine::Ref<engine::Texture2D> source = sprite->texture();
    if (!source) return {};
    engine::Rect rect = sprite->rect();
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    engine::Ref<engine::Texture2D> out = engine::Texture2D::Create(w, h);
    if (!out) return {};
    out->SetPixels(0, 0, w, h, source->GetPixels(x, y, w, h));
    out->Apply();
    return out;
}
