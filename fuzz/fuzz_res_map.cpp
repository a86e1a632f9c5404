// The resource map reader on arbitrary text, then a write/read round trip of what it kept.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assetbundles/res_map.h"
#include "driver/report_trim.h"
#include "engine/base/debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static bool quiet = (engine::Debug::SetConsoleOutput(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    mrv::ResMap map;
    mrv::ReadResMap(text, map);
    // What was kept must survive a round trip unless a name or digest holds a separator.
    mrv::ResMap back;
    bool clean = true;
    for (const auto& i : map)
        if (i.name.find_first_of(",\n") != std::string::npos ||
            i.md5.find_first_of(",\n") != std::string::npos || i.name.empty())
            clean = false;
    if (clean && mrv::ReadResMap(mrv::WriteResMap(map), back) && back.Count() != map.Count()) std::abort();
    return 0;
}
