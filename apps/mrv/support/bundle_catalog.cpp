/*
 * Builds a Catalog from a content folder in passes that depend on their order. The resource map
 * creates the entries, the assets map adds asset paths to them, the manifest adds dependencies,
 * and the last pass derives logical names from the collected paths. Only a missing or bad resource
 * map fails the read; what the later passes cannot open merely leaves fields empty.
 */
#include "apps/mrv/support/bundle_catalog.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/byte_io.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

bool ReadBytes(const fs::path& p, std::vector<uint8_t>& out) {
    std::error_code ec;
    uint64_t size = fs::file_size(p, ec);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (ec || size > engine::container::kMaxFileSize) return false;
    std::ifstream in(p, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A read that stopped early, or a file that changed size meanwhile, counts as a failure.
    return out.size() == size;
}

}  // namespace

std::string Catalog::LogicalOrFile(const std::string& fileName) const {
    auto it = entries.find(fileName);
    return it != entries.end() && !it->second.logical.empty() ? it->second.logical : fileName;
}

// Bundle file names are hashes and cannot be reversed, so this hashes candidates and compares. For
// the asset "UI/Login/a.prefab" it tries that path, then "UI/Login", then "UI", before moving to
// the next asset; the first match wins.
std::string ResolveLogicalName(const std::string& fileName, const std::vector<std::string>& packagePaths) {
    for (const auto& p : packagePaths) {
        std::string candidate = p;
        while (true) {
            auto logical = AssetBundleUtility::AssetBundlePathToAssetBundleName(
                AssetBundleUtility::PackagePathToAssetsPath(candidate));
            if (logical && AssetBundleUtility::ConvertAssetBundleMd5Name(*logical) == fileName)
                return *logical;
            auto slash = candidate.rfind('/');
            if (slash == std::string::npos) break;
            candidate.resize(slash);
        }
    }
    return {};
}

bool OpenBundleFile(const fs::path& file, engine::Container& out, std::string& error) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!ReadBytes(file, *bytes)) {
        error = "cannot read " + file.string();
        return false;
    }
    // Only files with this extension are unscrambled; the manifest has another name and is parsed
    // as stored. The bytes are changed in place, before the container is parsed from them.
    if (AssetBundleUtility::EndsWith(file.filename().string(), ".assetbundle")) UnscrambleBundleBytes(*bytes);
    if (!engine::ParseContainer(bytes, out, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool ReadCatalog(const fs::path& path, Catalog& out, std::string& error) {
    // Starts from an empty catalog so that nothing of an earlier read survives; after a failure it
    // may be partly filled.
    out = Catalog{};
    std::error_code ec;
    if (fs::exists(path / "res_map.txt", ec))
        out.root = path;
    else if (fs::exists(path / "AssetBundles_mrv" / "res_map.txt", ec))
        out.root = path / "AssetBundles_mrv";
    else {
        error = "no res_map.txt in " + path.string() + " (give a package folder or a server version folder)";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadBytes(out.root / "res_map.txt", bytes)) {
        error = "cannot read " + (out.root / "res_map.txt").string();
        return false;
    }
    ResMap map;
    if (!ReadResMap(std::string(bytes.begin(), bytes.end()), map, &error)) {
        error = (out.root / "res_map.txt").string() + ": " + error;
        return false;
    }
    for (const auto& item : map) {
        CatalogEntry e;
        e.name = item.name;
        e.md5 = item.md5;
        // A negative size in the map becomes 0 instead of wrapping to a huge unsigned value.
        e.size = static_cast<uint64_t>(item.size < 0 ? 0 : item.size);
        e.flag = item.flag;
        out.entries[item.name] = std::move(e);
    }

    // The assets map: which bundle holds which asset.
    engine::Container c;
    // Failure here is tolerated: the entries keep no assets, and the error text is cleared at the
    // end.
    if (OpenBundleFile(out.root / "assetsmap_bytes.assetbundle", c, error)) {
        for (size_t i = 0; i < c.entries.size(); ++i) {
            auto payload = c.Payload(i);
            std::string text(payload.begin(), payload.end());
            size_t start = 0;
            while (start < text.size()) {
                size_t nl = text.find('\n', start);
                // The last line may lack a newline, so the end of the text closes it.
                if (nl == std::string::npos) nl = text.size();
                std::string line = text.substr(start, nl - start);
                start = nl + 1;
                // The first comma separates the bundle file from the asset, so
                // "b.assetbundle,UI/a,b.png" yields the asset "UI/a,b.png". Lines without a comma,
                // or naming a bundle that is not in the resource map, are skipped.
                size_t comma = line.find(',');
                if (comma == std::string::npos) continue;
                std::string file = line.substr(0, comma), asset = line.substr(comma + 1);
                if (!asset.empty() && asset.back() == '\r') asset.pop_back();
                auto it = out.entries.find(file);
                if (it != out.entries.end()) it->second.assets.push_back(asset);
            }
        }
    }
    // Indexing creates the entry when the resource map does not list this file; the empty name
    // gives such an entry away and it is erased again.
    out.entries["assetsmap_bytes.assetbundle"].logical = "assetsmap_bytes.assetbundle";
    if (out.entries["assetsmap_bytes.assetbundle"].name.empty())
        out.entries.erase("assetsmap_bytes.assetbundle");

    // The manifest: the listed file that is not a bundle, opened as a container holding the manifest.
    for (auto& [name, e] : out.entries) {
        if (AssetBundleUtility::EndsWith(name, ".assetbundle")) continue;
        engine::Container m;
        std::string why;
        if (!OpenBundleFile(out.root / name, m, why)) continue;
        for (size_t i = 0; i < m.entries.size(); ++i) {
            if (m.entries[i].type != engine::AssetType::Manifest) continue;
            engine::ManifestData data;
            engine::ByteReader r(m.Payload(i));
            if (!data.Decode(r, why)) continue;
            // The label also keeps the last pass from trying to resolve this entry.
            e.logical = "(manifest)";
            for (const auto& b : data.bundles) {
                auto it = out.entries.find(b.name);
                if (it != out.entries.end()) it->second.dependencies = b.dependencies;
            }
        }
    }
    for (auto& [name, e] : out.entries)
        if (e.logical.empty()) e.logical = ResolveLogicalName(name, e.assets);
    error.clear();
    return true;
}

}  // namespace mrv::app
