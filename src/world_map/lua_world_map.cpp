// Checks and conversions only: the map classes know nothing of Lua.
#include "world_map/lua_world_map.h"

#include <rapidjson/document.h>

#include "binding/binding.h"
#include "binding/engine_convert.h"
#include "world_map/constants.h"
#include "world_map/lua_world_map_parts.h"
#include "world_map/map_actor.h"
#include "world_map/map_data_manager.h"
#include "world_map/map_manager.h"

// The tile slots as a fresh Lua table that holds only the occupied slots (slot i at key i + 1), so reading
// mapTiles[X + Y * Width + 1] works as on a sequence; a table in sets the occupied slots anew.
template <>
struct binding::Convert<MRV::MapTileSlots> {
    // Accepts any table without looking at its contents; the tiles themselves are converted in
    // Get.
    static bool Is(lua_State* L, int idx, bool) { return lua_istable(L, idx); }
    // Reads a table of tiles into slots, in two passes: lua_next visits keys in no fixed order, so
    // the slot count is known only after the whole table has been seen. Keys that are not integers
    // of at least 1 are skipped. Keys 3 and 7 become slots 2 and 6 with a count of 7, and an empty
    // table gives no slots.
    static MRV::MapTileSlots Get(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) ThrowExpected(L, idx, Name(nullptr));
        // A relative index such as -1 would point elsewhere once the traversal pushes its key and
        // value, so it is made absolute first.
        int abs = lua_absindex(L, idx);
        std::vector<std::pair<size_t, std::shared_ptr<MRV::MapTile>>> tiles;
        size_t count = 0;
        lua_pushnil(L);
        while (lua_next(L, abs)) {  // [+2] key, value
            // lua_isinteger tests the key without converting it; a conversion to a string in place
            // would confuse the next lua_next.
            if (lua_isinteger(L, -2) && lua_tointeger(L, -2) >= 1) {
                const auto slot = static_cast<size_t>(lua_tointeger(L, -2) - 1);
                tiles.emplace_back(slot, Convert<std::shared_ptr<MRV::MapTile>>::Get(L, -1));
                count = std::max(count, slot + 1);
            }
            // Drops the value but leaves the key, from which lua_next continues.
            lua_pop(L, 1);
        }
        MRV::MapTileSlots out;
        // The slots must exist before Set fills them, so the count is assigned first.
        out.Assign(count);
        for (auto& [slot, tile] : tiles) out.Set(slot, std::move(tile));
        return out;
    }
    // Builds a new table on each read, so adding or removing entries in it does not change the map
    // until the table is assigned back.
    static void Push(lua_State* L, const MRV::MapTileSlots& v) {
        // The keys are usually sparse, so the room is reserved in the hash part, sized by the
        // number of occupied slots.
        lua_createtable(L, 0, static_cast<int>(v.Occupied()));
        for (const auto& [slot, tile] : v.Occupants()) {
            Convert<std::shared_ptr<MRV::MapTile>>::Push(L, tile);
            // Slots count from 0 and Lua keys from 1: at Width 4 the tile at (2, 1) is in slot 6
            // and lands at key 7. The call also pops the tile, leaving the table on top.
            lua_rawseti(L, -2, static_cast<lua_Integer>(slot) + 1);
        }
    }
    static std::string Name(const Registry* r) { return "{MRV.MapTile}"; }
};

namespace MRV {

namespace {

using namespace MRV;
using Desc = MRV::MapData;
using binding::Bytes;

using lua_world_map::Span;

// A Lua table {width = w, height = h} as the JSON value LoadJson takes; nil stays none.
std::shared_ptr<rapidjson::Document> JsonOf(const binding::LuaTable& t) {
    // An absent table becomes a null document, which the callers pass on as a null pointer.
    if (!t.Valid()) return nullptr;
    auto doc = std::make_shared<rapidjson::Document>();
    // A new rapidjson document holds null, and AddMember works only on an object.
    doc->SetObject();
    auto& a = doc->GetAllocator();
    // A key missing from the table is left out of the object, not written as 0. StringRef stores
    // the pointer without copying the text, which works because these literals outlive the
    // document.
    for (const char* key : {"width", "height"})
        if (auto v = t.Get<std::optional<int>>(std::string(key)))
            doc->AddMember(rapidjson::StringRef(key), *v, a);
    // The document owns the allocator its members came from, so callers must hold this pointer
    // while they use the raw one.
    return doc;
}

// Registers the plain data types and the file loader. Fields give scripts the C++ members
// directly; lambdas step in where a member needs conversion, a copy or a return value for
// chaining.
void RegisterData(binding::Registry& r) {
    r.Class<Constants>("MRV.Constants")
        .Summary("Default bounds of a map, in tiles and in blocks.")
        .Constant("MaxHeight", Constants::MaxHeight)
        .Constant("MaxWidth", Constants::MaxWidth);

    r.Value<ObjConfig>("MRV.ObjConfig")
        .Summary("One object image on a tile (a value record: copied).")
        .Constructor<>()
        .Field("frames", &ObjConfig::frames)
        .Field("path", &ObjConfig::path)
        .Field("pixelHeight", &ObjConfig::pixelHeight)
        .Field("pixelWidth", &ObjConfig::pixelWidth)
        .Field("layer", &ObjConfig::layer)
        .Field("color", &ObjConfig::color)
        .Field("paths", &ObjConfig::paths);

    r.Class<MapTile>("MRV.MapTile")
        .Summary("One tile cell that holds objects.")
        .Constructor<>()
        .Field("tilepath", &MapTile::tilepath)
        .Field("smtilepath", &MapTile::smtilepath)
        .Field("objpath", &MapTile::objpath)
        .Property(
            "objs",
            [](const MapTile& t) -> std::optional<std::vector<ObjConfig>> {
                // Nil stands for a tile without an object list, which differs from an empty list.
                // Otherwise the script gets a copy, so edits to it count only once it is assigned
                // back to objs.
                if (!t.objs) return std::nullopt;
                return *t.objs;
            },
            [](MapTile& t, const std::optional<std::vector<ObjConfig>>& v) {
                // Replaces the whole list, and nil removes it.
                t.objs = v ? std::make_unique<std::vector<ObjConfig>>(*v) : nullptr;
            })
        .Method("AddObj", [](MapTile& t, const ObjConfig& obj) { t.AddObj(obj); });

    r.Class<BGData>("MRV.BGData")
        .Summary("One background layer.")
        .Constructor<>()
        .Field("TileOffX", &BGData::TileOffX)
        .Field("TileOffY", &BGData::TileOffY)
        .Field("SpeedRate", &BGData::SpeedRate)
        .Field("Width", &BGData::Width)
        .Field("Height", &BGData::Height)
        .Field("IsPrepared", &BGData::IsPrepared);

    // LoadMap is registered twice, for a map code and for a size table. These and Parse return the
    // same shared description, so calls can be chained; getting it back does not mean that the
    // load has finished or the text was accepted.
    r.Class<Desc>("MRV.MapData")
        .Summary("The map description of the current map: tiles with objects and background layers.")
        .Constructor<>()
        .StaticField("MaxWidth", &Desc::MaxWidth)
        .StaticField("MaxHeight", &Desc::MaxHeight)
        .Field("Width", &Desc::Width)
        .Field("Height", &Desc::Height)
        .Field("IsPrepared", &Desc::IsPrepared)
        .Property(
            "mapTiles", [](const Desc& d) -> const MapTileSlots& { return d.mapTiles; },
            [](Desc& d, const MapTileSlots& tiles) {
                // The slot count is the bounds' (at least what the table names).
                MapTileSlots slots;
                // The storage never shrinks on assignment: with 12 slots in place and a table
                // whose highest key is 7, the new storage has 12 slots, and the ones the table
                // does not name are empty. A higher key enlarges it.
                slots.Assign(std::max(d.mapTiles.size(), tiles.size()));
                // Shared pointers are stored, so the script's tiles and the map's tiles are the
                // same objects.
                for (const auto& [slot, tile] : tiles.Occupants()) slots.Set(slot, tile);
                d.mapTiles = std::move(slots);
            })
        .Field("bgLayers", &Desc::bgLayers)
        .Method("LoadMap", [](const std::shared_ptr<Desc>& d,
                              const std::string& mapCode) { return d->LoadMap(mapCode), d; })
        .Method("LoadMap",
                [](std::shared_ptr<Desc> d, const binding::LuaTable& t) {
                    // The local keeps the document alive during the call, which receives only a
                    // raw pointer.
                    auto doc = JsonOf(t);
                    d->LoadMap(doc.get());
                    return d;
                })
        .Method("Parse",
                [](std::shared_ptr<Desc> d, const std::string& text) {
                    d->Parse(text);
                    return d;
                })
        .Method("GetMapTile", &Desc::GetMapTile);

    // Loaders are made through Create instead of a constructor, so scripts and C++ get them the
    // same way.
    r.Class<MapLoadProcess>("MRV.MapLoadProcess")
        .Summary("The loader of one map file through the asset bundle manager.")
        .Factory([] { return MapLoadProcess::Create(); })
        .Field("isOver", &MapLoadProcess::isOver)
        .Field("bytes", &MapLoadProcess::bytes)
        .Field("onCompleted", &MapLoadProcess::onCompleted)
        .Method("LoadMap", &MapLoadProcess::LoadMap)
        .Method("LoadBlocks", &MapLoadProcess::LoadBlocks)
        .Method("LoadAlpha", &MapLoadProcess::LoadAlpha)
        .Method("LoadSpotPaths", &MapLoadProcess::LoadSpotPaths)
        .Method("IsDone", &MapLoadProcess::IsDone);
}

// Registers the alpha map, the manager that holds the parts of a map, the scene components and the
// sprite cache.
void RegisterAlphaAndManager(binding::Registry& r) {
    // Parse picks the format by argument type: CS.Bytes goes to the binary form, a Lua string to
    // the JSON text form. The indexer takes the combined key, so column 12, row 34 is a[12034];
    // keys stay distinct as long as rows are below 1000.
    r.Class<MapAlpha>("MRV.MapAlpha")
        .Summary("The alpha map: cells keyed m * 1000 + n with one alpha byte each.")
        .Constructor<>()
        .Property("Width", &MapAlpha::Width, &MapAlpha::SetWidth)
        .Property("Height", &MapAlpha::Height, &MapAlpha::SetHeight)
        .Field("IsPrepared", &MapAlpha::IsPrepared)
        .Field("alphas", &MapAlpha::alphas)
        .Method("LoadAlpha", &MapAlpha::LoadAlpha)
        .Method("Parse", [](MapAlpha& a, const Bytes& bytes) { a.Parse(Span(bytes)); })
        .Method("Parse", [](MapAlpha& a, const std::string& text) { a.Parse(std::string_view(text)); })
        .Method("IsAlpha", &MapAlpha::IsAlpha)
        .Indexer([](const MapAlpha& a, int key) { return a.Get(key); },
                 [](MapAlpha& a, int key, uint8_t value) { a.Set(key, value); });

    r.Class<MapManager>("MRV.MapManager")
        .Summary("Owner of the four parts of the current map.")
        .StaticProperty("instance",
                        [] {
                            // Called for its effect only: it makes sure the manager exists before
                            // the stored pointer is handed out.
                            MapManager::instance();
                            return MapManager::m_instance;
                        })
        .Static("Release", [] { MapManager::Release(); })
        .Field("MapCode", &MapManager::MapCode)
        .Field("m_MapData", &MapManager::m_MapData)
        .Field("m_MapBlock", &MapManager::m_MapBlock)
        .Field("m_MapAlpha", &MapManager::m_MapAlpha)
        .Field("m_MapSpotPath", &MapManager::m_MapSpotPath)
        .Field("m_maxWidth", &MapManager::m_maxWidth)
        .Field("m_maxHeight", &MapManager::m_maxHeight)
        .Method("LoadMap",
                [](std::shared_ptr<MapManager> m, const std::string& code, int w, int h) {
                    m->LoadMap(code, w, h);
                    return m;
                })
        .Method("IsDone", &MapManager::IsDone)
        .Method("LoadJson",
                [](MapManager& m, const binding::LuaTable& t) -> std::shared_ptr<Desc> {
                    // The table goes through the same conversion as MapData:LoadMap, and the
                    // result is read from the manager after the load.
                    auto doc = JsonOf(t);
                    m.LoadJson(doc.get());
                    return m.m_MapData;
                })
        .Method("GetMapTile", &MapManager::GetMapTile)
        .Method("Routerx", &MapManager::Routerx)
        .Method("GetRouterDataArr",
                [](const MapManager&, const PointStack* s) { return MapManager::GetRouterDataArr(s); })
        .Method("Dispose", &MapManager::Dispose);

    r.Class<MapActor>("MRV.MapActor")
        .Summary("Scene component of a map actor.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Method("LoadMap", &MapActor::LoadMap);
    r.Class<PlayerGrid>("MRV.PlayerGrid")
        .Summary("Scene component of the player's grid.")
        .Base<engine::Behaviour>()
        .Creatable();

    using MRV::MapDataManager;
    // Unlike the two components above, it is not creatable from scripts, which reach the single
    // cache through Instance.
    r.Class<MapDataManager>("MapData.MapDataManager")
        .Summary("The map sprite cache: sprites of map image textures by asset path.")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return MapDataManager::Instance(); })
        .Method("Startup", [](MapDataManager& m) { m.Startup(); })
        .Field("spriteCache", &MapDataManager::spriteCache)
        .Field("processAB", &MapDataManager::processAB)
        .Field("tx", &MapDataManager::tx)
        .Field("unloaded", &MapDataManager::unloaded)
        .Method("GetSprite", &MapDataManager::GetSprite)
        .Method("LoadRes", &MapDataManager::LoadRes)
        .Method("AddSpriteCache", &MapDataManager::AddSpriteCache);
}

}  // namespace

// The manager's fields expose parts described by the other two calls, so a new part of a map needs
// its own type registered as well as a field there.
void RegisterWorldMap(binding::Registry& r) {
    RegisterData(r);
    lua_world_map::RegisterSearch(r);
    RegisterAlphaAndManager(r);
}

}  // namespace MRV
