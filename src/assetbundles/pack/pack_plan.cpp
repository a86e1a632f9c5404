#include "assetbundles/pack/pack_plan.h"

#include <algorithm>

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"

namespace fs = std::filesystem;

namespace mrv::pack {

const PlannedBundle* PackPlan::FindByLogicalName(const std::string& logical) const {
    auto it = std::lower_bound(bundles.begin(), bundles.end(), logical,
                               [](const PlannedBundle& b, const std::string& n) { return b.logicalName < n; });
    return it != bundles.end() && it->logicalName == logical ? &*it : nullptr;
}

bool MakePackPlan(const fs::path& assetsRoot, const PackConfig& config, PackPlan& plan, std::string& error) {
    plan = PackPlan{};
    std::error_code ec;
    if (!fs::is_directory(assetsRoot, ec)) {
        error = "no asset folder " + assetsRoot.string();
        return false;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    for (auto it = fs::recursive_directory_iterator(assetsRoot, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), assetsRoot, ec).generic_string();
        if (ec) break;
        if (config.IsIgnored(it->path().filename().string())) continue;
        if (rel == AssetBundleConfig::AssetsPathMapFileName) {
            error = std::string(AssetBundleConfig::AssetsPathMapFileName) + " is made by the build; remove it from " +
                    assetsRoot.string();
            return false;
        }
        if (rel.find(',') != std::string::npos) {
            error = "file name holds a ',' which the catalogues use as separator: " + rel;
            return false;
        }
        files.emplace_back(rel, it->path());
    }
    if (ec) {
        error = "cannot walk " + assetsRoot.string() + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());

    // Bundle key (the asset path it is named after) per file.
    std::map<std::string, PlannedBundle> byLogical;
    std::map<std::string, std::string> keyOfLogical;
    for (const auto& [rel, path] : files) {
        std::string folder = rel.find('/') == std::string::npos ? std::string() : rel.substr(0, rel.rfind('/'));
        std::string ruleFolder;
        BundleMode mode = config.ModeFor(folder, &ruleFolder);
        std::string key;
        if (mode == BundleMode::File || folder.empty()) key = rel;
        else if (mode == BundleMode::Single) key = ruleFolder.empty() ? rel : ruleFolder;
        else key = folder;
        std::string logical =
            *AssetBundleUtility::AssetBundlePathToAssetBundleName(AssetBundleUtility::PackagePathToAssetsPath(key));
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
    for (auto& [logical, b] : byLogical) {
        b.fileName = AssetBundleUtility::ConvertAssetBundleMd5Name(logical);
        plan.bundles.push_back(std::move(b));
    }
    for (std::size_t i = 0; i < plan.bundles.size(); ++i)
        for (const auto& a : plan.bundles[i].assets) plan.bundleOfAsset[a.packagePath] = i;

    for (const auto& [from, tos] : config.dependencies) {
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
    // Breadth-first per bundle: cycles between bundles are legal (each waits for all of the others).
    std::map<std::string, const PlannedBundle*> byFile;
    for (const auto& b : plan.bundles) byFile[b.fileName] = &b;
    out.clear();
    for (const auto& b : plan.bundles) {
        std::set<std::string> seen;
        std::vector<std::string> todo(b.directDependencies.begin(), b.directDependencies.end());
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
