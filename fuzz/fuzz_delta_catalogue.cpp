// The delta catalogue reader on arbitrary text, then a write/read round trip of what it kept.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assetbundles/delta_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    mrv::DeltaCatalogue c;
    if (!mrv::ReadDeltaCatalogue(text, c)) {
        if (!c.Empty()) std::abort();  // a refused catalogue keeps nothing
        return 0;
    }
    mrv::DeltaCatalogue back;
    const std::string written = mrv::WriteDeltaCatalogue(c);
    if (!mrv::ReadDeltaCatalogue(written, back) || back.Count() != c.Count() ||
        mrv::WriteDeltaCatalogue(back) != written)
        std::abort();
    for (const auto& e : c) {
        if (e.size < 0 || e.zsize < 0 || !mrv::IsMd5Text(e.md5)) std::abort();
        for (const auto& p : e.patches)
            if (p.size <= 0 || !mrv::IsMd5Text(p.baseMd5) || e.PatchFrom(p.baseMd5) != &p) std::abort();
    }
    return 0;
}
