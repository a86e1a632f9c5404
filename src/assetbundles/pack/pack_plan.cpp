/*
 * Sorts the source files into bundles and works out which bundles need which. MakePackPlan has
 * CollectSourceFiles list the files, gives each one a key path chosen by the config's rule, groups
 * the files by the bundle name made from that key, and then adds the config's dependencies between
 * bundles. Bundles end up sorted by logical name, which FindByLogicalName relies on, and
 * bundleOfAsset stores positions in that vector, so it must not be reordered afterwards.
 * AllDependencies works on a finished plan and expands the direct links into full lists.
 */
#include "assetbundles/pack/pack_plan.h"

#include <algorithm>
#include <functional>

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_checks.h"

namespace fs = std::filesystem;

namespace mrv::pack {

const PlannedBundle* PackPlan::FindByLogicalName(const std::string& logical) const {
    // A binary search, right only while bundles stays sorted by logicalName. The pointer goes into
    // the vector and dies with any change that moves its elements.
    auto it =
        std::lower_bound(bundles.begin(), bundles.end(), logical,
                         [](const PlannedBundle& b, const std::string& n) { return b.logicalName < n; });
    return it != bundles.end() && it->logicalName == logical ? &*it : nullptr;
}

namespace {

bool IsInside(const fs::path& root, const fs::path& p) {
    // Compares whole path components, so /a/src2 is not inside /a/src, as a plain text prefix
    // would suggest. Both paths must be canonical, since ".." and links are not resolved here.
    auto r = root.begin(), x = p.begin();
    for (; r != root.end(); ++r, ++x)
        if (x == p.end() || *r != *x) return false;
    return true;
}

// Every file below `root` as (package path, file to read). Links are followed while they stay inside the
// source folder; a link out of it, a broken link, a loop or anything that is neither a file nor a folder
// (a FIFO, a socket, a device) stops the build with its name: skipping it would ship a build without it.
bool CollectSourceFiles(const fs::path& assetsRoot, const PackConfig& config,
                        std::vector<std::pair<std::string, fs::path>>& files, std::string& error) {
    std::error_code ec;
    fs::path root = fs::canonical(assetsRoot, ec);
    if (ec) {
        error = "cannot read " + assetsRoot.string() + ": " + ec.message();
        return false;
    }
    std::set<fs::path> onPath;  // real folders being walked: a link back into one is a loop
    std::function<bool(const fs::path&, const std::string&)> walk = [&](const fs::path& dir,
                                                                        const std::string& rel) -> bool {
        fs::path real = fs::canonical(dir, ec);
        if (ec) {
            error = "cannot read " + dir.string() + ": " + ec.message();
            return false;
        }
        // onPath holds only the folders on the way down to this one, as the erase at the end
        // removes each when it is done. Two links to one folder are therefore accepted and list
        // its files under both paths, while a link to a parent is refused.
        if (!onPath.insert(real).second) {
            error = rel + ": a link makes a loop of folders";
            return false;
        }
        std::vector<fs::directory_entry> entries;
        // An error ends the loop with ec set, so a folder read only in part is reported below, not
        // packed as if complete.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        if (ec) {
            error = "cannot walk " + dir.string() + ": " + ec.message();
            return false;
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& e : entries) {
            std::string name = e.path().filename().string();
            std::string childRel = rel.empty() ? name : rel + "/" + name;
            fs::file_status st = e.symlink_status(ec);
            if (ec) {
                error = childRel + ": " + ec.message();
                return false;
            }
            if (fs::is_symlink(st)) {
                fs::path target = fs::canonical(e.path(), ec);
                if (ec) {
                    error = childRel + ": a broken link";
                    return false;
                }
                if (!IsInside(root, target)) {
                    error = childRel + ": a link to " + target.string() + ", outside the source folder";
                    return false;
                }
                st = fs::status(target, ec);
            }
            // The test covers folder names too, and an ignored folder is skipped with all it
            // holds. Standing here, it also spares ignored names the checks below.
            if (config.IsIgnored(name)) continue;
            if (std::string why = UnsafeNameReason(childRel); !why.empty()) {
                error = "file name " + why + ": " + childRel;
                return false;
            }
            if (fs::is_directory(st)) {
                if (!walk(e.path(), childRel)) return false;
                continue;
            }
            if (!fs::is_regular_file(st)) {
                error = childRel + ": not a regular file (a FIFO, socket or device cannot be packed)";
                return false;
            }
            if (childRel == AssetBundleConfig::AssetsPathMapFileName) {
                error = std::string(AssetBundleConfig::AssetsPathMapFileName) +
                        " is made by the build; remove it from " + assetsRoot.string();
                return false;
            }
            files.emplace_back(childRel, e.path());
        }
        onPath.erase(real);
        return true;
    };
    return walk(assetsRoot, "");
}

}  // namespace

bool MakePackPlan(const fs::path& assetsRoot, const PackConfig& config, PackPlan& plan, std::string& error) {
    plan = PackPlan{};
    std::error_code ec;
    if (!fs::is_directory(assetsRoot, ec)) {
        error = "no asset folder " + assetsRoot.string();
        return false;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    if (!CollectSourceFiles(assetsRoot, config, files, error)) return false;
    // The walk does not give path order: a folder "a" holding "b", beside a file "a-b", is walked
    // as "a/b", "a-b", but '-' sorts before '/'. This sort is what leaves each bundle's assets in
    // package path order.
    std::sort(files.begin(), files.end());

    // Bundle key (the asset path it is named after) per file.
    std::map<std::string, PlannedBundle> byLogical;
    std::map<std::string, std::string> keyOfLogical;
    for (const auto& [rel, path] : files) {
        std::string folder =
            rel.find('/') == std::string::npos ? std::string() : rel.substr(0, rel.rfind('/'));
        std::string ruleFolder;
        BundleMode mode = config.ModeFor(folder, &ruleFolder);
        // For "UIPackages/Shop/Icons/a.png", Folder mode uses "UIPackages/Shop/Icons", File mode
        // uses the whole path, and a Single rule on "UIPackages/Shop" uses the rule's folder, so
        // its subfolders share one bundle. A file at the top has no folder and is keyed by its own
        // path.
        std::string key;
        if (mode == BundleMode::File || folder.empty())
            key = rel;
        else if (mode == BundleMode::Single)
            key = ruleFolder.empty() ? rel : ruleFolder;
        else
            key = folder;
        std::string logical = *AssetBundleUtility::AssetBundlePathToAssetBundleName(
            AssetBundleUtility::PackagePathToAssetsPath(key));
        // Should two different keys give one name, their files would silently merge into one
        // bundle without this test.
        auto [kit, fresh] = keyOfLogical.emplace(logical, key);
        if (!fresh && kit->second != key) {
            error = "\"" + kit->second + "\" and \"" + key + "\" both give the bundle name " + logical;
            return false;
        }
        PlannedBundle& b = byLogical[logical];
        b.logicalName = logical;
        PlannedAsset a{rel, path, fs::file_size(path, ec)};
        plan.totalSourceBytes += a.size;
        b.assets.push_back(std::move(a));
    }
    // The map yields names in ascending order, which gives bundles its sort.
    for (auto& [logical, b] : byLogical) {
        b.fileName = AssetBundleUtility::ConvertAssetBundleMd5Name(logical);
        plan.bundles.push_back(std::move(b));
    }
    for (std::size_t i = 0; i < plan.bundles.size(); ++i)
        for (const auto& a : plan.bundles[i].assets) plan.bundleOfAsset[a.packagePath] = i;

    for (const auto& [from, tos] : config.dependencies) {
        // This bundle is changed below, and FindByLogicalName only hands out a const pointer.
        auto fit = std::find_if(plan.bundles.begin(), plan.bundles.end(),
                                [&from = from](const PlannedBundle& b) { return b.logicalName == from; });
        if (fit == plan.bundles.end()) {
            error = "config dependency of unknown bundle " + from;
            return false;
        }
        for (const auto& to : tos) {
            const PlannedBundle* t = plan.FindByLogicalName(to);
            if (!t) {
                error = "config dependency " + from + " -> unknown bundle " + to;
                return false;
            }
            if (t->fileName != fit->fileName) fit->directDependencies.insert(t->fileName);
        }
    }
    return true;
}

void AllDependencies(const PackPlan& plan, std::map<std::string, std::vector<std::string>>& out) {
    // Breadth-first per bundle; the builder refuses cycles before this runs, the walk stays safe anyway.
    std::map<std::string, const PlannedBundle*> byFile;
    for (const auto& b : plan.bundles) byFile[b.fileName] = &b;
    out.clear();
    for (const auto& b : plan.bundles) {
        std::set<std::string> seen;
        std::vector<std::string> todo(b.directDependencies.begin(), b.directDependencies.end());
        // With A needing B, and B needing A and C, the walk for A takes B, skips A as itself and
        // adds C, giving B and C. seen stops repeats and cycles, and being a sorted set, it makes
        // the result's order independent of the walk.
        while (!todo.empty()) {
            std::string f = std::move(todo.back());
            todo.pop_back();
            if (f == b.fileName || !seen.insert(f).second) continue;
            for (const auto& d : byFile[f]->directDependencies) todo.push_back(d);
        }
        out[b.fileName] = std::vector<std::string>(seen.begin(), seen.end());
    }
}

}  // namespace mrv::pack
