// Map descriptions from outside: whatever the JSON says, the parse writes only inside the tile slots.
#include <cstdint>
#include <string_view>

#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "world_map/map_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    engine::Debug::SetConsoleOutput(false);
    MRV::MapData::MaxWidth = 32;
    MRV::MapData::MaxHeight = 32;
    MRV::MapData map;
    map.ResetStorage();
    if (map.Parse(std::string_view(reinterpret_cast<const char*>(data), size)))
        for (int n = -1; n <= map.Height; ++n)
            for (int m = -1; m <= map.Width; ++m) map.GetMapTile(m, n);
    return 0;
}
