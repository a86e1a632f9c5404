/*
 * Turns a planned set of source assets into bundle files and catalogues held in memory, then
 * writes them to a package folder and a versioned server folder. BuildPack drives it: options,
 * key, plan and dependencies are checked first, then the bundles are made, then the catalogues
 * that carry their digests, and only then is anything written by this code. The in-memory file map
 * is the shared state: the resource map, size list, delta forms, both output trees and the
 * stale-file clean-up are all derived from it. Steps report failure by returning false with a
 * message in the error argument, and the build stops at the first one.
 */
#include "assetbundles/pack/pack_builder.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/assets_path_mapping.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/pack/pack_bundle_writer.h"
#include "assetbundles/pack/pack_checks.h"
#include "assetbundles/pack/pack_config.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/pack/pack_plan.h"
#include "assetbundles/pack/pack_sources.h"
#include "util/signature.h"

namespace fs = std::filesystem;

namespace mrv::pack {

namespace {

constexpr const char* kResMap = "res_map.txt";
constexpr const char* kSizeList = "assetbundls_size.bytes";
constexpr const char* kPackageNameFile = "package_name.bytes";
// Written beside the bundles folder on the package side only; the server's version file takes its
// name from the pack configuration.
constexpr const char* kVersionFile = "res_version_mrv.bytes";
constexpr const char* kAssetsMapBundle = "assetsmap_bytes.assetbundle";

// One output file held in memory until the writing phase. Its key in the surrounding map is the
// file name on disk.
struct OutFile {
    std::vector<uint8_t> bytes;  // as written
    // Goes out as the fourth field of the file's line in the resource map; content bundles get 1
    // here when the configuration calls them background.
    uint8_t flag = 0;
    bool listed = true;  // in res_map.txt and the size list
};

bool IsDecimal(const std::string& s) {
    // Nine digits at most keeps the value at or below 999999999, which fits a 32-bit long, so the
    // std::stol in VersionParts cannot overflow. An empty part is refused as well.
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

// Writes in name order and stops at the first failure, leaving the files already written in place.
// Pass null for the byte counter when the tree should not count towards the summary.
bool WriteTree(const fs::path& folder, const std::map<std::string, OutFile>& files, uint64_t* written,
               std::string& error) {
    for (const auto& [name, f] : files) {
        if (!WriteFileBytes(folder / name, f.bytes.data(), f.bytes.size(), error)) return false;
        if (written) *written += f.bytes.size();
    }
    return true;
}

// The first three parts of a version as numbers; false when they are not all decimal.
bool VersionParts(const std::string& v, long (&out)[3]) {
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t end = v.find('.', pos);
        std::string part = v.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!IsDecimal(part)) return false;
        out[i] = std::stol(part);
        if (end == std::string::npos) return i == 2;
        pos = end + 1;
    }
    return true;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    // The set also holds the three bytes of a UTF-8 byte order mark, so a version file saved by an
    // editor with a mark still parses: mark, "1.2.3", newline gives "1.2.3".
    std::size_t b = s.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return b == std::string::npos ? std::string() : s.substr(b);
}

// Compares whole path components, not text, so "/a/bc" is not inside "/a/b". A folder counts as
// inside itself.
bool IsInside(const fs::path& root, const fs::path& p) {
    std::error_code ec;
    // weakly_canonical resolves links and ".." yet accepts a path whose last parts do not exist,
    // which is normal for an output folder before the first build.
    fs::path r = fs::weakly_canonical(root, ec), x = fs::weakly_canonical(p, ec);
    auto ri = r.begin(), xi = x.begin();
    for (; ri != r.end(); ++ri, ++xi) {
        if (ri->empty()) continue;  // a trailing separator
        if (xi == x.end() || *ri != *xi) return false;
    }
    return true;
}

// Files of an earlier build in a folder that this build owns whole: removed, so the folder holds exactly
// what the catalogues list.
bool RemoveStale(const fs::path& folder, const std::set<std::string>& keep, std::vector<std::string>& removed,
                 std::string& error) {
    std::error_code ec;
    // Paths are collected before any removal, because deleting entries while a directory iterator
    // runs may or may not show up in the iteration. Only regular files directly in the folder
    // qualify; subfolders stay. Sorting gives the removal list a fixed order.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !keep.count(it->path().filename().string()))
            stale.push_back(it->path());
    std::sort(stale.begin(), stale.end());
    for (const auto& f : stale) {
        if (!fs::remove(f, ec) || ec) {
            error = "cannot remove the stale file " + f.string() + ": " + ec.message();
            return false;
        }
        removed.push_back(f.string());
    }
    return true;
}

// Without a host callback no prefab is read at all. Otherwise each prefab in the plan is read from
// disk, and the first unknown component type ends the build.
bool CheckSources(const PackOptions& o, const PackPlan& plan, std::string& error) {
    if (!o.isComponentType) return true;
    for (const auto& b : plan.bundles)
        for (const auto& a : b.assets) {
            if (KindOfFile(a.packagePath) != SourceKind::Prefab) continue;
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(a.source, bytes, error)) return false;
            if (!CheckPrefabComponentTypes(a.packagePath, bytes, o.isComponentType, error)) return false;
        }
    return true;
}

}  // namespace

std::string FormatPackReport(const PackSummary& summary) {
    std::string out;
    uint64_t total = 0;
    for (const auto& b : summary.report) {
        // Adds up the content bundles alone, since the manifest and assets map bundles have no
        // report entry.
        total += b.size;
        out += b.logicalName + "  (" + b.fileName + ", " + std::to_string(b.size) + " bytes" +
               (b.flag ? ", background" : "") + ")\n";
        if (!b.dependencies.empty()) {
            out += "  needs:";
            for (const auto& d : b.dependencies) out += " " + d;
            out += "\n";
        }
        for (const auto& a : b.assets) out += "  " + a + "\n";
    }
    out += std::to_string(summary.report.size()) + " bundles, " + std::to_string(summary.assets) +
           " assets, " + std::to_string(total) + " bytes of bundles\n";
    return out;
}

bool CheckPackOptions(const PackOptions& o, std::string& error) {
    std::vector<std::string> parts;
    std::string cur;
    // The added dot makes the last part end like the others, so no flush is needed after the loop.
    // "1.2.3" gives three parts; "1.2.3." gives a fourth, empty one, which the check on parts
    // below refuses.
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
    // The version becomes the folder name "v" plus version on the server, so the extra parts,
    // which need not be decimal, must still hold no separator or space.
    for (const auto& p : parts)
        if (p.empty() || p.find_first_of("/\\ ") != std::string::npos) {
            error = "--version has an empty or unsafe part: \"" + o.version + "\"";
            return false;
        }
    const std::string& n = o.packageName;
    // The package name is used as a file name in both output folders, hence the narrow character
    // set and the ban on "..".
    bool plain = !n.empty() && n.size() <= 128 && n != "." && n != ".." && n.find("..") == std::string::npos;
    for (char c : n)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-');
    if (!plain) {
        error = "--package-name must be letters, digits, '.', '_' or '-': \"" + n + "\"";
        return false;
    }
    // The manifest bundle shares one file map with the bundles and catalogues, so an equal name
    // would silently replace an entry. Refusing the bundle suffix rules out a clash with the
    // assets map bundle too.
    if (AssetBundleUtility::EndsWith(n, AssetBundleConfig::AssetBundleSuffix) || n == kResMap ||
        n == kSizeList || n == kPackageNameFile || n == std::string(kResMap) + ".sig") {
        error = "--package-name \"" + n + "\" would clash with a file of the build";
        return false;
    }
    if (o.checkPackageName) {
        std::string why;
        if (!o.checkPackageName(n, why)) {
            error = "--package-name \"" + n + "\": " + why;
            return false;
        }
    }
    if (o.source.empty() || o.packageOut.empty() || o.serverOut.empty()) {
        error = "SRC, --package and --server are all needed";
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(o.source, ec)) {
        error = "no source folder " + o.source.string();
        return false;
    }
    // An output inside the source would be packed into the next build as content.
    for (const auto& [flag, out] : {std::pair{"--package", o.packageOut}, std::pair{"--server", o.serverOut}})
        if (IsInside(o.source, out)) {
            error = std::string(flag) + " " + out.string() + " lies inside the source folder " +
                    o.source.string();
            return false;
        }
    return true;
}

bool BuildPack(const PackOptions& o, PackSummary& summary, std::string& error, const PackProgress& progress) {
    auto started = std::chrono::steady_clock::now();
    // Starts from an empty summary so that a reused object does not add up two builds. After a
    // failure it may be partly filled.
    summary = PackSummary{};
    if (!CheckPackOptions(o, error)) return false;

    std::string privateKey;
    if (!o.signKey.empty()) {
        std::vector<uint8_t> key;
        if (!ReadFileBytes(o.signKey, key, error)) return false;
        privateKey.assign(key.begin(), key.end());
        std::string why;
        // Deriving the public key proves the private key usable now, before the bundles are built,
        // instead of failing at the signing step near the end.
        if (!PublicKeyOf(privateKey, &why)) {
            error = o.signKey.string() + ": " + why;
            return false;
        }
    }

    PackConfig config;
    if (!LoadPackConfig((o.source / "pack.json").string(), config, error)) return false;
    PackPlan plan;
    if (!MakePackPlan(o.source / AssetBundleConfig::AssetsFolderName, config, plan, error)) return false;
    // Must run before the cycle check and before AllDependencies: prefab references add edges to
    // the graph, and both need the complete set.
    if (!AddReferenceDependencies(plan, error)) return false;
    if (!CheckDependencyCycles(plan, error)) return false;
    if (!CheckBootBundles(plan, error)) return false;
    if (!CheckSources(o, plan, error)) return false;

    // Publishing an older version would move every player back: only on request.
    {
        std::vector<uint8_t> bytes;
        std::string ignored;
        fs::path target = o.serverOut / config.versionFile;
        long have[3], want[3];
        if (fs::exists(target) && ReadFileBytes(target, bytes, ignored)) {
            std::string current = Trimmed(std::string(bytes.begin(), bytes.end()));
            if (VersionParts(current, have) && VersionParts(o.version, want) &&
                std::lexicographical_compare(want, want + 3, have, have + 3) && !o.allowDowngrade) {
                error = "the server's version is " + current + ", newer than " + o.version +
                        " (--allow-downgrade publishes it anyway)";
                return false;
            }
        }
    }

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
        // The manifest hash covers the unscrambled bytes, so it has to be taken before the bytes
        // are moved into Scrambled below. The resource map's MD5 is a different one, taken over
        // the bytes as written.
        e.hashHex = Md5Hex(bytes.data(), bytes.size());
        e.direct.assign(b.directDependencies.begin(), b.directDependencies.end());
        e.all = all[b.fileName];
        manifest.push_back(std::move(e));
        uint8_t flag = static_cast<uint8_t>(config.IsBackground(b.logicalName));
        BundleReport r{b.logicalName, b.fileName, bytes.size(), flag, {}, {}};
        for (const auto& a : b.assets) r.assets.push_back(a.packagePath);
        // Dependencies are stored as file names; walking the plan translates them to logical names
        // and lists them in plan order.
        for (const auto& d : plan.bundles)
            if (b.directDependencies.count(d.fileName)) r.dependencies.push_back(d.logicalName);
        summary.report.push_back(std::move(r));
        files[b.fileName] = OutFile{Scrambled(std::move(bytes)), flag, true};
        if (progress) progress(i + 1, plan.bundles.size(), b.logicalName);
    }

    // Assets map: "bundle file name,package path" per asset, bundles and assets in plan order.
    std::string map;
    for (const auto& b : plan.bundles)
        for (const auto& a : b.assets) map += b.fileName + "," + a.packagePath + "\n";
    {
        std::vector<uint8_t> bytes;
        // Used only for its AssetName, so the text asset is stored under the name that the mapping
        // class declares.
        AssetsPathMapping m;
        if (!WriteTextBundle(m.AssetName, map, bytes, error)) return false;
        files[kAssetsMapBundle] = OutFile{Scrambled(std::move(bytes)), 0, true};
    }
    {
        std::vector<uint8_t> bytes;
        if (!WriteManifestBundle(manifest, bytes, error)) return false;
        // Stored without scrambling, unlike the other bundles: its name is the package name, which
        // cannot end in the bundle suffix.
        files[o.packageName] = OutFile{std::move(bytes), 0, true};
    }

    std::string resMap;
    std::vector<std::pair<std::string, uint64_t>> sizes;
    // Size and digest describe the final bytes, scrambling included, so a downloaded file can be
    // checked as it is. A background file of 2048 bytes gets a line of name, MD5, 2048 and 1.
    for (const auto& [name, f] : files) {
        if (!f.listed) continue;
        resMap += name + "," + Md5Hex(f.bytes.data(), f.bytes.size()) + "," + std::to_string(f.bytes.size()) +
                  "," + std::to_string(f.flag) + "\n";
        sizes.emplace_back(name, f.bytes.size());
    }
    auto textFile = [](const std::string& s) {
        return OutFile{std::vector<uint8_t>(s.begin(), s.end()), 0, false};
    };
    // Added after the listing loop, since the resource map cannot hold its own digest. Being
    // unlisted also keeps these three out of the delta input below.
    files[kResMap] = textFile(resMap);
    files[kSizeList] = textFile(WriteSizeList(sizes));
    files[kPackageNameFile] = textFile(o.packageName);

    // Kept apart from the shared files so that the signature and delta forms reach the server's
    // version folder but not the package.
    std::map<std::string, OutFile> serverOnly;
    if (!privateKey.empty()) {
        std::string why;
        // Signs the very bytes that are written as the resource map, so the map must be final by
        // this point.
        auto sig = SignToText(privateKey, files[kResMap].bytes, &why);
        if (!sig) {
            error = "cannot sign " + std::string(kResMap) + ": " + why;
            return false;
        }
        serverOnly[std::string(kResMap) + ".sig"] = textFile(*sig);
        summary.signedMap = true;
    }
    if (!o.delta.previous.empty()) {
        // Points into the entries of the file map without copying. The pointers hold because
        // std::map does not move its elements, and nothing changes those entries before the delta
        // forms are built.
        std::map<std::string, const std::vector<uint8_t>*> listed;
        for (const auto& [name, f] : files)
            if (f.listed) listed[name] = &f.bytes;
        std::map<std::string, std::vector<uint8_t>> forms;
        if (!BuildDeltaForms(o.delta, o.version, listed, resMap, privateKey, forms, summary.delta, error))
            return false;
        for (auto& [name, bytes] : forms) serverOnly[name] = OutFile{std::move(bytes), 0, false};
        summary.deltaBuilt = true;
    }

    fs::path packageRoot = o.packageOut / AssetBundleConfig::AssetBundlesFolderName;
    if (!WriteTree(packageRoot, files, &summary.outputBytes, error)) return false;
    if (!WriteFileText(o.packageOut / kVersionFile, o.version, error)) return false;
    summary.outputBytes += o.version.size();

    // The version folder is filled before the server's version file is replaced. In the other
    // order, a client could read the new version while its files were still missing.
    fs::path versionFolder = o.serverOut / ("v" + o.version);
    if (!WriteTree(versionFolder, files, nullptr, error)) return false;
    if (!WriteTree(versionFolder, serverOnly, nullptr, error)) return false;
    if (!WriteFileText(o.serverOut / config.versionFile, o.version, error)) return false;

    std::set<std::string> keep;
    for (const auto& [name, f] : files) keep.insert(name);
    // The order matters: at this point the keep set holds only the shared files, so a signature or
    // delta form lying in the package folder is removed. The server-only names join the set
    // afterwards, or the next call would delete the files just written to the version folder.
    if (!RemoveStale(packageRoot, keep, summary.removed, error)) return false;
    for (const auto& [name, f] : serverOnly) keep.insert(name);
    if (!RemoveStale(versionFolder, keep, summary.removed, error)) return false;

    summary.bundles = plan.bundles.size();
    summary.assets = plan.AssetCount();
    summary.sourceBytes = plan.totalSourceBytes;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

}  // namespace mrv::pack
