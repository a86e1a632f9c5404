// The updaters' own readers of server and disk text: size list, downloaded-files record, and the name check
// every server-given file name passes before it becomes a path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "update/update_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static bool quiet = (engine::Debug::SetConsoleOutput(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, kib] : mrv::ReadSizeList(text))
        if (!mrv::IsSafeDownloadName(name)) std::abort();
    for (const auto& [name, md5] : mrv::ReadRecordText(text)) {
        (void)md5;
        // A name that passes the check always lands inside the root.
        if (auto p = mrv::SafeDownloadPath("/root/dl", name); p && p->rfind("/root/dl/", 0) != 0)
            std::abort();
    }
    std::string line(text.substr(0, text.find('\n')));
    if (mrv::IsSafeDownloadName(line)) {
        if (line.find("..") != std::string::npos || line.find('\\') != std::string::npos || line[0] == '/')
            std::abort();
        if (!mrv::SafeDownloadPath("/root/dl", line)) std::abort();
    }
    return 0;
}
