// The assets map reader on arbitrary text; every mapped path must answer consistently.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assetbundles/assets_path_mapping.h"
#include "driver/report_trim.h"
#include "engine/base/debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static bool quiet = (engine::Debug::SetConsoleOutput(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AssetsPathMapping map;
    map.Initialize(text);
    std::string ab, asset;
    // The second probe is the text up to its first comma, so "x/y,z" asks for "x/y"; without a
    // comma, find gives npos and the whole text is the probe. A hit must map back from the asset
    // to the same bundle.
    for (std::string_view probe : {std::string_view("a"), text.substr(0, text.find(','))}) {
        if (map.MapAssetPath(probe, ab, asset)) {
            if (map.GetAssetBundleName(asset) != ab) std::abort();
            (void)map.GetAllAssetNames(ab);
        }
    }
    return 0;
}
