// Spot path files from outside: the parse must stay inside the bytes, and searches over whatever graph it
// accepts must agree with the plain reference search.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "../tests/world_map/reference_search.h"
#include "driver/report_trim.h"
#include "engine/base/debug.h"
#include "world_map/map_block.h"
#include "world_map/map_files.h"
#include "world_map/map_spot_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    engine::Debug::SetConsoleOutput(false);
    // Built on the first input and kept for the whole run, so any change to this grid would carry
    // over to later inputs.
    static MRV::MapBlock* grid = [] {
        auto* g = new MRV::MapBlock;
        g->ResetStorage(64, 64);
        std::vector<uint8_t> cells(size_t{64} * 64, 0);
        // Marks indices 0, 7, 14 and so on. As 64 is 9 * 7 + 1, the marks shift by one in each run
        // of 64 (the second starts at 70 = 64 + 6) instead of lining up.
        for (size_t i = 0; i < cells.size(); i += 7) cells[i] = 1;
        auto file = MRV::files::WriteBlockFile(64, 64, cells);
        g->OnBlocksLoaded(&file);
        return g;
    }();
    MRV::MapSpotPath spots;
    spots.SetBlockGrid(grid);
    if (!spots.Parse(std::span<const uint8_t>(data, size))) return 0;
    const auto& all = spots.Spots();
    if (all.empty()) return 0;
    for (size_t i = 0; i < all.size() && i < 6; ++i) {
        // With 10 spots this pairs 0 with 3, 1 with 0 and 2 with 7; with a single spot, a and b
        // are the same one.
        auto a = all[i], b = all[(i * 7 + 3) % all.size()];
        const int ex = int(i * 11 % 64), ey = int(i * 5 % 64);
        if (spots.Router(a, b, ex, ey) != mrv::reference::SpotRouter(spots, grid, a.get(), b.get(), ex, ey))
            std::abort();
        auto plan = spots.FindNearPointer(ex, ey, 63 - ex, 63 - ey);
        auto ref = mrv::reference::FindNearPointer(spots, grid, ex, ey, 63 - ex, 63 - ey);
        // Both searches must agree on whether there is a result before the pointers are compared.
        if ((plan == nullptr) != ref.isNull || (plan && plan->pointer != ref.pointer)) std::abort();
        spots.FindNearPointerDis(ex, ey, 0, 0);
        spots.Routerx(a, b);
    }
    spots.FindNearPointer(1, 2);
    return 0;
}
