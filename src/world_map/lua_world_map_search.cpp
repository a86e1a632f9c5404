// The two searches of the world map, block grid and spot paths: checks and conversions only.
#include "binding/binding.h"
#include "world_map/lua_world_map_parts.h"
#include "world_map/map_block.h"
#include "world_map/map_spot_path.h"

namespace MRV::lua_world_map {

namespace {

using namespace MRV;
using binding::Bytes;

// The members both search nodes share.
template <class T>
binding::ClassBuilder<T>& SearchCellMembers(binding::ClassBuilder<T>& b) {
    // The typed locals are needed because MapBlock::Cell inherits these members from SearchCell:
    // &T::m alone has the base class in its type, and the assignment turns it into a pointer to a
    // member of T, the class this builder registers.
    int T::*m = &T::m;
    int T::*n = &T::n;
    std::shared_ptr<T> T::*parent = &T::parent;
    int T::*g = &T::gVal;
    int T::*h = &T::hVal;
    int T::*f = &T::fVal;
    // The gVal and hVal fields write the members directly, while GVal and HVal go through the
    // setters of the cell. FVal is given a getter only. The builder is returned so that a caller
    // can add members of its own, as the spot cell does with m_key.
    return b.Field("m", m)
        .Field("n", n)
        .Field("parent", parent)
        .Field("gVal", g)
        .Field("hVal", h)
        .Field("fVal", f)
        .Property(
            "GVal", [](const T& c) { return c.GVal(); }, [](T& c, int v) { c.SetGVal(v); })
        .Property(
            "HVal", [](const T& c) { return c.HVal(); }, [](T& c, int v) { c.SetHVal(v); })
        .Property("FVal", [](const T& c) { return c.FVal(); });
}

// The grid's cell goes through SearchCellMembers, so its script members stay equal to those of the
// spot cell. Overloaded methods such as IsBlocked and Router are wrapped in lambdas because the
// address of an overloaded method does not say which one is meant.
void RegisterBlock(binding::Registry& r) {
    // The argument order of the second constructor (two ints, parent, two ints) has to match the
    // one MapBlock::Router uses when it builds its start and target cells.
    SearchCellMembers(r.Class<MapBlock::Cell>("MRV.MapBlock.Cell")
                          .Summary("A node of the block grid's search.")
                          .Constructor<>()
                          .Constructor<int, int, std::shared_ptr<MapBlock::Cell>, int, int>());

    // Reading blocks hands out a copy, so a change to that list does not reach the grid. Writes to
    // a static cell go through the indexer and overrides through SetBlocked; both also refresh the
    // cell in the search grid. GetRouterDataArr is static in C++, and its lambda takes an unused
    // object so that scripts can call it on an instance.
    r.Class<MapBlock>("MRV.MapBlock")
        .Summary("The walkability grid of the current map with dynamic overrides and the A* search.")
        .Constructor<>()
        .Constant("FACTOR", MapBlock::FACTOR)
        .Constant("FACTOR_DIAGONAL", MapBlock::FACTOR_DIAGONAL)
        .Property("Width", &MapBlock::Width, &MapBlock::SetWidth)
        .Property("Height", &MapBlock::Height, &MapBlock::SetHeight)
        .Field("IsPrepared", &MapBlock::IsPrepared)
        .Property("blocks", [](const MapBlock& b) { return b.blocks; })
        .Field("dyblocks", &MapBlock::dyblocks)
        .Field("m_maxWidth", &MapBlock::m_maxWidth)
        .Field("m_maxHeight", &MapBlock::m_maxHeight)
        .Field("start", &MapBlock::start)
        .Field("target", &MapBlock::target)
        .Method("LoadBlock", &MapBlock::LoadBlock)
        .Method("Parse",
                [](std::shared_ptr<MapBlock> b, const Bytes& bytes) {
                    // Span only views the script's bytes, so the view must not outlive this call.
                    // Parse accepts no more cells than the storage holds, and a newly constructed
                    // MapBlock holds none, so the storage has to be sized before a real grid fits.
                    b->Parse(Span(bytes));
                    // The script gets the same shared object back and not the bool of Parse. A
                    // rejected file shows as an error line and IsPrepared false; an accepted one
                    // leaves IsPrepared as it was, since OnBlocksLoaded is what sets it.
                    return b;
                })
        .Method("IsBlocked", [](const MapBlock& b, int m, int n) { return b.IsBlocked(m, n); })
        .Method("IsBlocked", [](const MapBlock& b, GridPoint p) { return b.IsBlocked(p); })
        .Method("CheckValidateIndex",
                [](const MapBlock& b, int m, int n) { return b.CheckValidateIndex(m, n); })
        .Method("CheckValidateIndex", [](const MapBlock& b, GridPoint p) { return b.CheckValidateIndex(p); })
        .Method("SetBlocked", &MapBlock::SetBlocked)
        .Method("QueryBlockMN", &MapBlock::QueryBlockMN)
        .Indexer([](const MapBlock& b, int index) { return b.GetIndex(index); },
                 [](MapBlock& b, int index, uint8_t value) { b.SetIndex(index, value); })
        .Method("GenIndexHashKey", &MapBlock::GenIndexHashKey)
        .Method("TryGetIndex", &MapBlock::TryGetIndex)
        .Static("GetFValueHasKey", &MapBlock::GetFValueHasKey)
        .Method("Router",
                [](MapBlock& b, int sm, int sn, int tm, int tn) { return b.Router(sm, sn, tm, tn); })
        .Method("Router", [](MapBlock& b, const std::shared_ptr<MapBlock::Cell>& s,
                             const std::shared_ptr<MapBlock::Cell>& t) { return b.Router(s, t); })
        .Method("Routerx", &MapBlock::Routerx)
        .Method("LastExpansions", &MapBlock::LastExpansions)
        .Method("GetRouterDataArr",
                [](const MapBlock&, const PointStack* s) { return MapBlock::GetRouterDataArr(s); });
}

// Registers the graph's point type, its search cell and its search result ahead of MapSpotPath,
// whose members hand these types to scripts.
void RegisterSpots(binding::Registry& r) {
    r.Class<SFinderPointer>("MRV.SFinderPointer")
        .Summary("One spot point of the spot path graph.")
        .Constructor<>()
        .Field("fPointX", &SFinderPointer::fPointX)
        .Field("fPointY", &SFinderPointer::fPointY)
        .Field("iImportantIndex", &SFinderPointer::iImportantIndex)
        .Field("key", &SFinderPointer::key);

    using SCell = MapSpotPath::Cell;
    // The constructor takes one int more than that of the block cell. SearchCellMembers returns
    // the builder of this same class, which is why m_key can be chained onto the shared members.
    SearchCellMembers(r.Class<SCell>("MRV.MapSpotPath.Cell")
                          .Summary("A node of the spot search.")
                          .Constructor<>()
                          .Constructor<int, int, std::shared_ptr<SCell>, int, int, int>())
        .Field("m_key", &SCell::m_key);

    using Found = MapSpotPath::FindSpotPointer;
    r.Class<Found>("MRV.MapSpotPath.FindSpotPointer")
        .Summary("The spot to walk to first and the route from there on.")
        .Constructor<>()
        .Field("pointer", &Found::pointer)
        .Field("reuterArr", &Found::reuterArr);

    // The first two properties build a new container at each read, so a script that loops over one
    // should read it once and keep it. Both FindNearPointer forms share one script name and differ
    // in the number of arguments.
    r.Class<MapSpotPath>("MRV.MapSpotPath")
        .Summary("The spot path graph of the current map and its route searches.")
        .Constructor<>()
        .Property("m_importIndexPairMap",
                  [](const MapSpotPath& s) {
                      // Copies the elements in the container's own order and converts each to
                      // float; changing the result leaves the graph as it is.
                      return std::vector<float>(s.m_importIndexPairMap.begin(), s.m_importIndexPairMap.end());
                  })
        .Property("m_mapFinderPointer",
                  [](const MapSpotPath& s) {
                      std::unordered_map<int, std::shared_ptr<SFinderPointer>> out;
                      // emplace keeps the first entry of a key: if two spots carry key 7, the one
                      // earlier in Spots() is seen and the later one is left out. The map is new,
                      // but its values are the graph's own spots, so an edit to a spot's field
                      // shows in the graph.
                      for (const auto& p : s.Spots()) out.emplace(p->key, p);
                      return out;
                  })
        .Property("m_vecFinderLiner", [](const MapSpotPath& s) { return s.m_vecFinderLiner(); })
        .Field("IsPrepared", &MapSpotPath::IsPrepared)
        .Field("m_mapCode", &MapSpotPath::m_mapCode)
        .Field("start", &MapSpotPath::start)
        .Field("target", &MapSpotPath::target)
        .Method("LoadSpotPath", &MapSpotPath::LoadSpotPath)
        .Method("Parse",
                [](std::shared_ptr<MapSpotPath> s, const Bytes& bytes) {
                    // As with MapBlock, the bytes are only viewed for the length of the call.
                    s->Parse(Span(bytes));
                    return s;
                })
        .Method("FindNearPointer",
                [](MapSpotPath& s, int x, int y, int ex, int ey) { return s.FindNearPointer(x, y, ex, ey); })
        .Method("FindNearPointer", [](MapSpotPath& s, int x, int y) { return s.FindNearPointer(x, y); })
        .Method("FindNearPointerDis", &MapSpotPath::FindNearPointerDis)
        .Method("Router", &MapSpotPath::Router)
        .Method("Routerx", &MapSpotPath::Routerx)
        .Static("GetVector2Int", &MapSpotPath::GetVector2Int)
        .Method("GetRouterDataArr",
                [](const MapSpotPath&, const PointStack* st) { return MapSpotPath::GetRouterDataArr(st); })
        .Method("BlockedRouter", &MapSpotPath::BlockedRouter)
        .Method("IsBlocked", &MapSpotPath::IsBlocked)
        .Static("GetFValueHasKey", &MapSpotPath::GetFValueHasKey);
}

}  // namespace

// The one function here visible to other sources; the helpers above sit in an unnamed namespace.
void RegisterSearch(binding::Registry& r) {
    RegisterBlock(r);
    RegisterSpots(r);
}

}  // namespace MRV::lua_world_map
