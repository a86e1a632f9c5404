// mrv bundle ls FILE|DIR: what a built bundle or a whole package holds: assets with their types and sizes,
// dependencies, bundle file names resolved to logical names.
#include <cstdio>
#include <filesystem>

#include "apps/mrv/commands.h"
#include "apps/mrv/support/bundle_catalog.h"
#include "assetbundles/asset_bundle_utility.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

// Throws instead of calling exit, so locals are destroyed on the way out; kExitFailed travels in
// the exception. Being noreturn, it can end a failed check without a return after it.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "mrv bundle: %s\n", text.c_str());
    throw CLI::RuntimeError(kExitFailed);
}

void ListAssets(const engine::Container& c) {
    for (const auto& e : c.entries)
        std::printf("  %-14s %10llu  %s\n", std::string(engine::AssetTypeName(e.type)).c_str(),
                    static_cast<unsigned long long>(e.size), e.name.c_str());
}

void ListFile(const fs::path& file) {
    engine::Container c;
    std::string error;
    if (!OpenBundleFile(file, c, error)) Fail(error);
    std::vector<std::string> paths;
    for (const auto& e : c.entries) {
        // rfind with position 0 is a starts-with test, so "Assets/AssetsPackage/UI/a.prefab"
        // becomes "UI/a.prefab", while a name without the prefix is passed on whole.
        const std::string prefix = "Assets/AssetsPackage/";
        paths.push_back(e.name.rfind(prefix, 0) == 0 ? e.name.substr(prefix.size()) : e.name);
    }
    // The logical name is worked out from the file name together with the asset paths; an empty
    // result is shown as "?".
    std::string logical = ResolveLogicalName(file.filename().string(), paths);
    std::printf("%s (%s), %zu assets\n", logical.empty() ? "?" : logical.c_str(),
                file.filename().string().c_str(), c.entries.size());
    ListAssets(c);
}

// Sizes, flags and dependencies come from the catalogue that ReadCatalog fills, so the total is
// the sum of catalogue sizes; the bundles themselves are opened just for their asset lists.
void ListFolder(const fs::path& dir) {
    Catalog cat;
    std::string error;
    if (!ReadCatalog(dir, cat, error)) Fail(error);
    uint64_t total = 0;
    for (const auto& [name, e] : cat.entries) {
        total += e.size;
        std::printf("%s (%s) %llu bytes%s\n", e.logical.empty() ? "?" : e.logical.c_str(), name.c_str(),
                    static_cast<unsigned long long>(e.size), e.flag ? ", background" : "");
        if (!e.dependencies.empty()) {
            std::printf("  needs:");
            for (const auto& d : e.dependencies) std::printf(" %s", cat.LogicalOrFile(d).c_str());
            std::printf("\n");
        }
        engine::Container c;
        // The suffix test comes first, so other files are never opened as bundles. A bundle that
        // does not open keeps its catalogue line, and the listing goes on without its assets.
        if (AssetBundleUtility::EndsWith(name, ".assetbundle") && OpenBundleFile(cat.root / name, c, error))
            ListAssets(c);
    }
    std::printf("%zu files, %llu bytes\n", cat.entries.size(), static_cast<unsigned long long>(total));
}

}  // namespace

void AddBundleCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("bundle", "inspect built bundles");
    cmd->require_subcommand(1);
    auto* ls = cmd->add_subcommand("ls",
                                   "list the assets (type, size) and dependencies of a bundle file or of "
                                   "every bundle of a package or server version folder");
    // The callback runs after this function has returned, so the string lives in a shared_ptr that
    // the callback copies.
    auto target = std::make_shared<std::string>();
    ls->add_option("FILE_OR_DIR", *target, "a bundle file, a package folder or a server version folder")
        ->required();
    ls->callback([target] {
        std::error_code ec;
        // With the error_code overloads a missing path yields false instead of an exception and
        // reaches the Fail branch.
        if (fs::is_directory(*target, ec))
            ListFolder(*target);
        else if (fs::is_regular_file(*target, ec))
            ListFile(*target);
        else
            Fail("no file or folder " + *target);
    });
}

}  // namespace mrv::app
