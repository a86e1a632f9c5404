// The bundle reader on arbitrary bytes: a refused bundle must say why; an accepted one must make every
// asset and answer every query, also asynchronously, without reading outside its bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "engine/bundle/asset_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static bool quiet = (engine::Debug::SetConsoleOutput(false), true);
    (void)quiet;
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromMemory(std::span<const uint8_t>(data, size), error);
    if (!bundle) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& name : bundle->GetAllAssetNames()) {
        if (!bundle->Contains(name)) std::abort();
        bundle->LoadAsset(name);
    }
    for (const auto& o : bundle->LoadAllAssets()) {
        if (!o) std::abort();
        if (auto m = o.As<engine::AssetBundleManifest>())
            for (const auto& b : m->GetAllAssetBundles()) m->GetAllDependencies(b);
    }
    bundle->Unload(true);
    return 0;
}
