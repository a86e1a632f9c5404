// Alpha maps from outside, in both the file form and the JSON form.
#include <cstdint>
#include <span>
#include <string_view>

#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "world_map/map_alpha.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    engine::Debug::SetConsoleOutput(false);
    MRV::MapAlpha alpha;
    alpha.Parse(std::span<const uint8_t>(data, size));
    alpha.IsAlpha(3, 7);
    MRV::MapAlpha json;
    json.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (auto& [key, value] : json.alphas) (void)json.Get(key);
    return 0;
}
