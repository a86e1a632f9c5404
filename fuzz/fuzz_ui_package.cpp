// UI package descriptions on arbitrary text: the parser, then building every widget item it kept.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/ui_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    static bool quiet = (engine::Debug::SetConsoleOutput(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto pkg = kit::ui::Package::AddPackageFromText(text, error);
    if (!pkg && error.empty()) std::abort();  // a refusal always says why
    if (pkg) {
        for (const auto& item : pkg->ItemNames())
            if (auto o = pkg->CreateObject(item)) o->Dispose();
        kit::ui::Package::RemoveAllPackages();
    }
    return 0;
}
