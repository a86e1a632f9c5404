// Block files from outside: the parse must stay inside its arrays, and searches on whatever grid it
// accepts must agree with the plain reference search.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "../tests/world_map/reference_search.h"
#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "world_map/map_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    engine::Debug::SetConsoleOutput(false);
    MRV::MapBlock grid;
    grid.ResetStorage(64, 64);
    std::span<const uint8_t> bytes(data, size);
    if (!grid.Parse(bytes)) return 0;
    grid.IsPrepared = true;
    const int w = grid.Width(), h = grid.Height();
    // Queries and overrides taken from the bytes after the cells.
    size_t at = 4 + 2 * size_t(w) * size_t(h);
    auto next = [&](int range) { return at < size ? int(data[at++]) % (range + 2) - 1 : 0; };
    for (int q = 0; q < 8 && at < size; ++q) {
        grid.SetBlocked(next(w), next(h), (q & 1) != 0);
        const int sm = next(w), sn = next(h), tm = next(w), tn = next(h);
        if (grid.Router(sm, sn, tm, tn) != mrv::reference::BlockRouter(grid, sm, sn, tm, tn)) std::abort();
        grid.QueryBlockMN(sm, sn);
        int x, y;
        grid.TryGetIndex(grid.GenIndexHashKey(sm, sn), x, y);
    }
    return 0;
}
