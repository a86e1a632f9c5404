/*
 * Checks a package folder on disk and collects a list of faults instead of stopping at the first
 * one. The version text comes first, then the bundle folder, the package name with the manifest
 * bundle it points to, and last the launcher bundle, which is really parsed and searched for its
 * main module. Only a missing or empty bundle folder ends the check early, since the later files
 * all lie inside it.
 */
#include "apps/mrv/support/package_check.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "apps/mrv/support/host_checks.h"
#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "engine/bundle/container.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

constexpr uint64_t kMaxSmallFile = 4096;  // the version and package-name files are a few bytes

// The size is compared with the limit before a byte is read, so an oversized file costs no memory.
// `out` is replaced, not appended to, which lets the caller reuse one buffer for several files.
bool ReadAll(const fs::path& p, std::vector<uint8_t>& out, uint64_t limit) {
    std::error_code ec;
    uint64_t size = fs::file_size(p, ec);
    if (ec || size > limit) return false;
    std::ifstream in(p, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end-of-file, so it comes out
    // false here.
    return static_cast<bool>(in) || in.eof();
}

bool Printable(const std::string& s) {
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and fail
    // the test below, and so would UTF-8 names.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Needs at least three dot-separated parts, none empty, with digits only in the first three.
// "1.2.3" and "1.2.3.beta" pass; "1.2" has too few parts, "1..3" has an empty one and "1.2.3-beta"
// has a third part that is not a number.
bool IsVersionText(const std::string& v) {
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = v.find('.', pos);
        std::string part = v.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (part.empty()) return false;
        if (parts < 3 && part.find_first_not_of("0123456789") != std::string::npos) return false;
        ++parts;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return parts >= 3;
}

// The launcher bundle must open and hold the launcher module.
void CheckLauncherBundle(const fs::path& file, std::vector<std::string>& faults) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        faults.push_back(file.string() + ": the launcher bundle (uipackages.login.assetbundle) is missing");
        return;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (!ReadAll(file, *bytes, engine::container::kMaxFileSize)) {
        faults.push_back(file.string() + ": the launcher bundle cannot be read");
        return;
    }
    // Works in place on the shared buffer and must come before the parser, which expects plain
    // container bytes.
    UnscrambleBundleBytes(*bytes);
    engine::Container c;
    std::string why;
    if (!engine::ParseContainer(bytes, c, why)) {
        faults.push_back(file.string() + ": the launcher bundle is damaged (" + why + ")");
        return;
    }
    const std::string want =
        AssetBundleUtility::PackagePathToAssetsPath("UIPackages/Login/Launcher/LauncherMain.lua.bytes");
    // Letter case is ignored, so an entry that differs from the wanted path only in case still
    // counts.
    for (const auto& e : c.entries)
        if (engine::EqualsNoCase(e.name, want)) return;
    faults.push_back(file.string() + ": the launcher bundle holds no " + want);
}

}  // namespace

std::vector<std::string> CheckPackageFolder(const std::string& packageDir) {
    std::vector<std::string> faults;
    const fs::path pkg(packageDir);
    std::vector<uint8_t> bytes;

    const fs::path version = pkg / "res_version_mrv.bytes";
    if (!fs::exists(version))
        faults.push_back(version.string() + ": missing (the package's content version)");
    else if (!ReadAll(version, bytes, kMaxSmallFile) ||
             !IsVersionText(Trim(std::string(bytes.begin(), bytes.end()))))
        faults.push_back(version.string() + ": not a version text (X.Y.Z)");

    const fs::path root = pkg / AssetBundleConfig::AssetBundlesFolderName;
    std::error_code ec;
    // Returns at once with the version fault, if there was one, still in the list.
    if (!fs::is_directory(root, ec) || fs::is_empty(root, ec)) {
        faults.push_back(root.string() + ": no bundles (build the package with mrv pack)");
        return faults;
    }
    const fs::path nameFile = root / "package_name.bytes";
    std::string name;
    if (!fs::exists(nameFile)) {
        // Unlike the version text, the name is not trimmed: a trailing newline is a control
        // character, so "Test" followed by one is refused.
        faults.push_back(nameFile.string() + ": missing (the package name)");
    } else if (!ReadAll(nameFile, bytes, kMaxSmallFile) ||
               (name = std::string(bytes.begin(), bytes.end())).empty() || !Printable(name)) {
        faults.push_back(nameFile.string() + ": not a package name");
        name.clear();
    } else {
        std::string why;
        // The name becomes part of a path below, so separators, "." and ".." are ruled out before
        // it is joined to the folder.
        if (!IsChannelKind(name, why)) {
            faults.push_back(nameFile.string() + ": \"" + name + "\": " + why);
            name.clear();
        } else if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            faults.push_back(nameFile.string() + ": not a plain file name");
            name.clear();
        } else if (!fs::is_regular_file(root / name, ec)) {
            faults.push_back((root / name).string() +
                             ": the manifest bundle named by package_name.bytes is missing");
        }
    }
    // The file on disk carries the converted name, while the fault texts show the readable one.
    // This runs even after a name fault, so both are reported together.
    CheckLauncherBundle(root / AssetBundleUtility::ConvertAssetBundleMd5Name("uipackages.login.assetbundle"),
                        faults);
    return faults;
}

}  // namespace mrv::app
