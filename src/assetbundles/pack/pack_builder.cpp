#include "assetbundles/pack/pack_builder.h"

#include <chrono>
#include <map>
#include <set>

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/assets_path_mapping.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/pack/pack_bundle_writer.h"
#include "assetbundles/pack/pack_config.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/pack/pack_plan.h"
#include "util/signature.h"

namespace fs = std::filesystem;

namespace mrv::pack {

namespace {

constexpr const char* kResMap = "res_map.txt";
constexpr const char* kSizeList = "assetbundls_size.bytes";
constexpr const char* kPackageNameFile = "package_name.bytes";
constexpr const char* kVersionFile = "res_version_mrv.bytes";
constexpr const char* kAssetsMapBundle = "assetsmap_bytes.assetbundle";

struct OutFile {
    std::vector<uint8_t> bytes;  // as written
    uint8_t flag = 0;
    bool listed = true;  // in res_map.txt and the size list
};

bool IsDecimal(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The build's scrambling applies to every ".assetbundle" file and only to those.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes) {
    ScrambleBundleBytes(bytes);
    return bytes;
}

bool WriteTree(const fs::path& folder, const std::map<std::string, OutFile>& files, uint64_t* written,
               std::string& error) {
    for (const auto& [name, f] : files) {
        if (!WriteFileBytes(folder / name, f.bytes.data(), f.bytes.size(), error)) return false;
        if (written) *written += f.bytes.size();
    }
    return true;
}

}  // namespace

bool CheckPackOptions(const PackOptions& o, std::string& error) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : o.version + ".") {
        if (c == '.') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (parts.size() < 3 || !IsDecimal(parts[0]) || !IsDecimal(parts[1]) || !IsDecimal(parts[2])) {
        error = "--version must be X.Y.Z (three decimal parts, more parts allowed): \"" + o.version + "\"";
        return false;
    }
    for (const auto& p : parts)
        if (p.empty() || p.find_first_of("/\\ ") != std::string::npos) {
            error = "--version has an empty or unsafe part: \"" + o.version + "\"";
            return false;
        }
    const std::string& n = o.packageName;
    bool plain = !n.empty() && n.size() <= 128 && n != "." && n != ".." && n.find("..") == std::string::npos;
    for (char c : n)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-');
    if (!plain) {
        error = "--package-name must be letters, digits, '.', '_' or '-': \"" + n + "\"";
        return false;
    }
    if (AssetBundleUtility::EndsWith(n, AssetBundleConfig::AssetBundleSuffix) || n == kResMap ||
        n == kSizeList || n == kPackageNameFile || n == std::string(kResMap) + ".sig") {
        error = "--package-name \"" + n + "\" would clash with a file of the build";
        return false;
    }
    if (o.source.empty() || o.packageOut.empty() || o.serverOut.empty()) {
        error = "SRC, --package and --server are all needed";
        return false;
    }
    return true;
}

bool BuildPack(const PackOptions& o, PackSummary& summary, std::string& error, const PackProgress& progress) {
    auto started = std::chrono::steady_clock::now();
    summary = PackSummary{};
    if (!CheckPackOptions(o, error)) return false;

    std::string privateKey;
    if (!o.signKey.empty()) {
        std::vector<uint8_t> key;
        if (!ReadFileBytes(o.signKey, key, error)) return false;
        privateKey.assign(key.begin(), key.end());
        std::string why;
        if (!PublicKeyOf(privateKey, &why)) {
            error = o.signKey.string() + ": " + why;
            return false;
        }
    }

    PackConfig config;
    if (!LoadPackConfig((o.source / "pack.json").string(), config, error)) return false;
    PackPlan plan;
    if (!MakePackPlan(o.source / AssetBundleConfig::AssetsFolderName, config, plan, error)) return false;
    if (!AddReferenceDependencies(plan, error)) return false;

    std::map<std::string, OutFile> files;  // by file name: sorted, so every listing is in a fixed order
    std::vector<ManifestEntry> manifest;
    std::map<std::string, std::vector<std::string>> all;
    AllDependencies(plan, all);
    for (size_t i = 0; i < plan.bundles.size(); ++i) {
        const auto& b = plan.bundles[i];
        std::vector<uint8_t> bytes;
        if (!WriteContentBundle(b, plan, bytes, error)) return false;
        ManifestEntry e;
        e.fileName = b.fileName;
        e.hashHex = Md5Hex(bytes.data(), bytes.size());
        e.direct.assign(b.directDependencies.begin(), b.directDependencies.end());
        e.all = all[b.fileName];
        manifest.push_back(std::move(e));
        files[b.fileName] = OutFile{Scrambled(std::move(bytes)),
                                    static_cast<uint8_t>(config.IsBackground(b.logicalName)), true};
        if (progress) progress(i + 1, plan.bundles.size(), b.logicalName);
    }

    // Assets map: "bundle file name,package path" per asset, bundles and assets in plan order.
    std::string map;
    for (const auto& b : plan.bundles)
        for (const auto& a : b.assets) map += b.fileName + "," + a.packagePath + "\n";
    {
        std::vector<uint8_t> bytes;
        AssetsPathMapping m;
        if (!WriteTextBundle(m.AssetName, map, bytes, error)) return false;
        files[kAssetsMapBundle] = OutFile{Scrambled(std::move(bytes)), 0, true};
    }
    {
        std::vector<uint8_t> bytes;
        if (!WriteManifestBundle(manifest, bytes, error)) return false;
        files[o.packageName] = OutFile{std::move(bytes), 0, true};
    }

    std::string resMap;
    std::vector<std::pair<std::string, uint64_t>> sizes;
    for (const auto& [name, f] : files) {
        if (!f.listed) continue;
        resMap += name + "," + Md5Hex(f.bytes.data(), f.bytes.size()) + "," + std::to_string(f.bytes.size()) +
                  "," + std::to_string(f.flag) + "\n";
        sizes.emplace_back(name, f.bytes.size());
    }
    auto textFile = [](const std::string& s) {
        return OutFile{std::vector<uint8_t>(s.begin(), s.end()), 0, false};
    };
    files[kResMap] = textFile(resMap);
    files[kSizeList] = textFile(WriteSizeList(sizes));
    files[kPackageNameFile] = textFile(o.packageName);

    std::map<std::string, OutFile> serverOnly;
    if (!privateKey.empty()) {
        std::string why;
        auto sig = SignToText(privateKey, files[kResMap].bytes, &why);
        if (!sig) {
            error = "cannot sign " + std::string(kResMap) + ": " + why;
            return false;
        }
        serverOnly[std::string(kResMap) + ".sig"] = textFile(*sig);
        summary.signedMap = true;
    }

    fs::path packageRoot = o.packageOut / AssetBundleConfig::AssetBundlesFolderName;
    if (!WriteTree(packageRoot, files, &summary.outputBytes, error)) return false;
    if (!WriteFileText(o.packageOut / kVersionFile, o.version, error)) return false;
    summary.outputBytes += o.version.size();

    fs::path versionFolder = o.serverOut / ("v" + o.version);
    if (!WriteTree(versionFolder, files, nullptr, error)) return false;
    if (!WriteTree(versionFolder, serverOnly, nullptr, error)) return false;
    if (!WriteFileText(o.serverOut / config.versionFile, o.version, error)) return false;

    summary.bundles = plan.bundles.size();
    summary.assets = plan.AssetCount();
    summary.sourceBytes = plan.totalSourceBytes;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

}  // namespace mrv::pack
