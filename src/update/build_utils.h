#pragma once
// Version texts (major.minor.patch[.more]) and the file names of the update.
#include <string_view>

class BuildUtils {
  public:
    static constexpr const char* PackageNameFileName = "package_name.bytes";
    static constexpr const char* ResVersionFileName = "res_version_mrv.bytes";
    static constexpr const char* ResVersionFileName_h = "res_version_mrv_h.bytes";
    static constexpr const char* AssetBundlesSizeFileName = "assetbundls_size.bytes";

    // True when `targetVersion` is newer than `sourceVersion` on the first three parts. Texts with fewer than
    // three parts, or parts that are not decimal 32-bit integers, count as not newer (the latter is logged).
    static bool CheckIsNewVersion(std::string_view sourceVersion, std::string_view targetVersion);
};
