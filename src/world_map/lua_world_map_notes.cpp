// The reference's sentences, parameter names and examples for the world map types.
#include "world_map/lua_world_map_notes.h"

#include "binding/binding.h"
#include "world_map/constants.h"
#include "world_map/map_actor.h"
#include "world_map/map_alpha.h"
#include "world_map/map_block.h"
#include "world_map/map_data.h"
#include "world_map/map_data_manager.h"
#include "world_map/map_load_process.h"
#include "world_map/map_manager.h"
#include "world_map/map_spot_path.h"

namespace MRV {
namespace {

using namespace MRV;
using P = std::vector<std::string>;

// The members both search nodes share.
template <class T>
void NoteSearchCell(binding::ClassBuilder<T>& b) {
    // Works for both node types because they expose the same member names. The lower-case values
    // are the stored costs, while GVal and HVal are the accessors that keep the sum right: with
    // gVal 10 and hVal 20, setting GVal to 14 makes fVal 34. Code that changes a cost should go
    // through them, or the order of the search values no longer matches their parts.
    b.Note("m", "The column.")
        .Note("n", "The row.")
        .Note("parent", "The node this one was reached from, nil for the start.")
        .Note("gVal", "The cost from the start.")
        .Note("hVal", "The estimated cost to the target.")
        .Note("fVal", "gVal + hVal (wrapping on 32 bits).")
        .Note("GVal", "gVal; setting it also sets fVal.")
        .Note("HVal", "hVal; setting it also sets fVal.")
        .Note("FVal", "fVal.");
}

// Goes through the classes in the same order as RegisterData, so the two can be compared side by
// side when a member is added or renamed.
void NoteData(binding::Registry& r) {
    // The numbers are written out in the text, so a change to the constants has to be repeated
    // here by hand.
    r.Class<Constants>("MRV.Constants")
        .Note("MaxHeight", "1000: the default number of rows.")
        .Note("MaxWidth", "1000: the default number of columns.");
    // Declared with Value, as in the registration, because records are copied. Changing a record
    // after it was added to a tile does not change the tile.
    r.Value<ObjConfig>("MRV.ObjConfig")
        .Note("new", "An empty record.")
        .Note("frames", "Number of animation frames.")
        .Note("path", "The image's asset path.")
        .Note("pixelHeight", "The image's height in pixels.")
        .Note("pixelWidth", "The image's width in pixels.")
        .Note("layer", "The drawing layer.")
        .Note("color", "The tint as text.")
        .Note("paths", "The frames' asset paths.");
    // Since objs hands out copies, editing one object means reading the list, changing the record
    // and assigning the list back. AddObj avoids that round trip when something is only appended.
    r.Class<MapTile>("MRV.MapTile")
        .Note("new", "A tile without objects.")
        .Note("tilepath", "The tile image's asset path.")
        .Note("smtilepath", "The small tile image's asset path.")
        .Note("objpath", "The object image's asset path.")
        .Note("objs", "Copies of the tile's objects, nil while it has none; setting it replaces them.")
        .Note("AddObj", "Appends a copy of an object record.", P{"obj"});
    // The starting offset and speed rate quoted for "new" come from BGData's own defaults and must
    // follow them.
    r.Class<BGData>("MRV.BGData")
        .Note("new", "A layer at offset 0 with speed rate 1.")
        .Note("TileOffX", "The layer's offset in tiles, across.")
        .Note("TileOffY", "The layer's offset in tiles, down.")
        .Note("SpeedRate", "How fast the layer scrolls against the map.")
        .Note("Width", "The layer's width in tiles.")
        .Note("Height", "The layer's height in tiles.")
        .Note("IsPrepared", "Whether the layer has been read.");
    // One note covers both forms of LoadMap, so its single parameter name stands for a code or a
    // table. The mapTiles key counts from 1 while columns and rows count from 0: in a map 10 wide,
    // the tile at column 3, row 2 has key 3 + 2 * 10 + 1 = 24, and GetMapTile(3, 2) finds the same
    // tile. MaxWidth and MaxHeight are static, so they are shared by all descriptions and matter
    // from the next load on.
    r.Class<MRV::MapData>("MRV.MapData")
        .Note("new", "An empty description.")
        .Note("MaxWidth", "Columns of the tile storage used by the next load.")
        .Note("MaxHeight", "Rows of the tile storage used by the next load.")
        .Note("Width", "The map's width in tiles.")
        .Note("Height", "The map's height in tiles.")
        .Note("IsPrepared", "Whether a sound description has been read.")
        .Note("mapTiles",
              "The occupied tiles as a table: the tile at (X, Y) under X + Y * Width + 1; setting it "
              "replaces them.")
        .Note("bgLayers", "The background layers.")
        .Note("LoadMap",
              "Starts loading \"MapAttr/\" .. mapCode .. \".nmp.json\" (prepared when it arrives), or takes "
              "the size "
              "of a table {width = w, height = h} and empties every tile.",
              P{"mapCode"}, "the description itself.")
        .Note("Parse",
              "Reads a description text; a malformed one is logged and leaves the map as it was, an empty "
              "one gives "
              "an empty map.",
              P{"text"}, "the description itself.")
        .Note("GetMapTile", "The tile at column m, row n.", P{"m", "n"},
              "the tile, or nil outside the map or empty.");
    // The paths are written as Lua expressions and must match the ones the loader builds. For the
    // code "docs" they are MapAttr/docs.nmp.json, MapAttr/docs.x.bytes,
    // MapAttr/alphadata/docs.alpha.bytes and MapAttr/docs.fin.bytes; only the alpha file has its
    // own folder. A failed load still calls onCompleted, with nil, so handlers must test their
    // argument and not take the call itself as success.
    r.Class<MapLoadProcess>("MRV.MapLoadProcess")
        .Note("new", "A loader.")
        .Note("isOver", "Whether the load has finished.")
        .Note("bytes", "A slot for scripts; the loader never fills it.")
        .Note("onCompleted", "Called with the file's content (nil when it could not be loaded).")
        .Note("LoadMap", "Loads \"MapAttr/\" .. mapCode .. \".nmp.json\".", P{"mapCode"})
        .Note("LoadBlocks", "Loads \"MapAttr/\" .. mapCode .. \".x.bytes\".", P{"mapCode"})
        .Note("LoadAlpha", "Loads \"MapAttr/alphadata/\" .. mapCode .. \".alpha.bytes\".", P{"mapCode"})
        .Note("LoadSpotPaths", "Loads \"MapAttr/\" .. mapCode .. \".fin.bytes\".", P{"mapCode"})
        .Note("IsDone", "Whether the load has finished.");
}

// Covers the block grid and the spot graph, which answer path requests in the same shapes: a
// sequence with the target first, or a stack with the first step on top.
void NoteSearch(binding::Registry& r) {
    // Held in a named variable because NoteSearchCell takes its builder by non-const reference,
    // and the notes specific to this node follow on the same builder.
    auto blockCell = r.Class<MapBlock::Cell>("MRV.MapBlock.Cell");
    NoteSearchCell(blockCell);
    blockCell.Note("new", "A node; with arguments (m, n, parent, g, h) fVal is g + h.",
                   P{"m", "n", "parent", "g", "h"});
    // Cells are numbered row by row: at Width 4, cell (3, 1) has key 3 + 1 * 4 = 7, and
    // TryGetIndex(7) returns 3 and 1. Costs of 10 and 14 approximate 1 and the square root of 2,
    // so one diagonal step beats two straight ones at 20. On a free grid the way from (0, 0) to
    // (2, 0) comes from Router as (2, 0), (1, 0), while the stack from Routerx pops (1, 0) first;
    // the start is in neither. Writing to the blocks copy changes nothing, whereas dyblocks is the
    // live table.
    r.Class<MapBlock>("MRV.MapBlock")
        .Note("new", "An empty, unprepared grid.")
        .Note("FACTOR", "10: the cost of a straight step.")
        .Note("FACTOR_DIAGONAL", "14: the cost of a diagonal step.")
        .Note("Width", "The grid's columns.")
        .Note("Height", "The grid's rows.")
        .Note("IsPrepared", "Whether a block file has been read; an unprepared grid blocks every cell.")
        .Note("blocks", "A copy of the static cell values, m + n * Width each (bit 0 set: blocked).")
        .Note("dyblocks", "The overrides set by SetBlocked, by cell index (live).")
        .Note("m_maxWidth", "The storage's columns, from the map manager at each load.")
        .Note("m_maxHeight", "The storage's rows, from the map manager at each load.")
        .Note("start", "The start node of the last search.")
        .Note("target", "The target node of the last search.")
        .Note("LoadBlock",
              "Starts loading \"MapAttr/\" .. mapCode .. \".x.bytes\"; the grid is prepared when it arrives.",
              P{"mapCode"})
        .Note("Parse",
              "Reads a block file's cells into the storage (IsPrepared is set by a finished load, not here); "
              "a short "
              "file, or one larger than the storage, is logged and leaves the grid unprepared.",
              P{"bytes"}, "the grid itself.")
        .Note("IsBlocked",
              "Whether a cell is blocked: its override, else bit 0 of its value; outside the grid or "
              "unprepared, "
              "true.",
              P{"m", "n"})
        .Note("CheckValidateIndex", "Whether the cell lies inside Width x Height.", P{"m", "n"})
        .Note("SetBlocked", "Overrides a cell inside the grid as blocked or free.", P{"m", "n", "blocked"})
        .Note("QueryBlockMN", "The static value of a cell, overrides not applied.", P{"m", "n"},
              "0 (logged) outside the storage.")
        .Note("GenIndexHashKey", "x + y * Width.", P{"x", "y"})
        .Note("TryGetIndex", "The column and row of a key made by GenIndexHashKey.", P{"hashKey"}, "x and y.")
        .Note("GetFValueHasKey", "g + h, wrapping on 32 bits.", P{"g", "h"})
        .Note(
            "Router", "The A* path over the eight neighbours of each cell.",
            P{"startm", "startn", "targetm", "targetn"},
            "the cells from the target back to the first step after the start, or nil when there is no path.")
        .Note("Routerx", "The same path as Router, as a stack with the first step on top.",
              P{"startm", "startn", "targetm", "targetn"}, "a stack, or nil.")
        .Note("GetRouterDataArr", "A stack's items in pop order, without consuming it.", P{"stack"},
              "a sequence, or nil for nil.")
        .Note(
            "LastExpansions",
            "How many cells the last Router expanded; 0 when it returned at once (a start or target outside "
            "the grid, a blocked target, the start itself).",
            {}, "the count.");

    // The key is what ties a spot to the rest of the graph: the spot table, the link lists and the
    // search nodes all refer to spots by it.
    r.Class<SFinderPointer>("MRV.SFinderPointer")
        .Note("new", "A spot at (0, 0).")
        .Note("fPointX", "The spot's column.")
        .Note("fPointY", "The spot's row.")
        .Note("iImportantIndex", "The spot's importance class.")
        .Note("key", "The spot's id.");
    // Shares the notes of the grid's node, since both searches rank nodes by the same three costs.
    auto spotCell = r.Class<MapSpotPath::Cell>("MRV.MapSpotPath.Cell");
    NoteSearchCell(spotCell);
    // Takes the spot id as a sixth argument, because a node here stands for a spot and its links
    // are looked up by id, not by neighbouring cells.
    spotCell
        .Note("new", "A node; with arguments (m, n, parent, g, h, key) fVal is g + h.",
              P{"m", "n", "parent", "g", "h", "key"})
        .Note("m_key", "The spot id.");
    // Pairs the first goal with what follows it: a walker goes to pointer over the grid and then
    // pops reuterArr spot by spot. The route may be nil even when a result exists, so it has to be
    // tested separately.
    r.Class<MapSpotPath::FindSpotPointer>("MRV.MapSpotPath.FindSpotPointer")
        .Note("new", "An empty result.")
        .Note("pointer", "The spot to walk to first.")
        .Note("reuterArr", "The spot route from there on, a stack, nil when none was found.");
    // One note describes both forms of FindNearPointer, and its four names apply to the plan; the
    // short form takes only the first two and returns a spot. Nil has more than one meaning: for
    // the plan it says that the end is within 10 cells, for the spot that none was found. The spot
    // and link tables are copies, so scripts can read the graph through them but not change it.
    // Blocked cells come from the map manager's grid, so without one every cell counts as blocked
    // and a route between spots cannot be found.
    r.Class<MapSpotPath>("MRV.MapSpotPath")
        .Note("new", "An empty graph that tests cells on the map manager's block grid.")
        .Note("m_importIndexPairMap", "The five importance weights of the file.")
        .Note("m_mapFinderPointer", "The spots by id (a copy).")
        .Note("m_vecFinderLiner", "The linked spot ids of every spot id (a copy).")
        .Note("IsPrepared", "Whether a spot file has been read.")
        .Note("m_mapCode", "The code of the map last loaded.")
        .Note("start", "The start node of the last search.")
        .Note("target", "The target node of the last search.")
        .Note("LoadSpotPath", "Starts loading \"MapAttr/\" .. mapCode .. \".fin.bytes\".", P{"mapCode"})
        .Note("Parse", "Reads a spot file; a short or malformed one is logged and leaves the graph empty.",
              P{"bytes"}, "the graph itself.")
        .Note("FindNearPointer",
              "With four arguments: the route plan from (x, y) to (endX, endY), trying the five nearest "
              "spots; with "
              "two: the spot at (x, y), else the one of the eight nearest with the shortest free path.",
              P{"x", "y", "endX", "endY"},
              "the plan (nil when the end is within 10 cells) or the spot (or nil).")
        .Note("FindNearPointerDis",
              "The spot at (x, y), else the one nearest to it that is closer than (endX, endY).",
              P{"x", "y", "endX", "endY"}, "the spot, or nil when the two points are within 10 cells.")
        .Note("Router", "The spot route between two spots whose cells are free, towards (endX, endY).",
              P{"startPointer", "targetPointer", "endX", "endY"}, "the points, destination first, or nil.")
        .Note("Routerx", "Router as a stack (first step on top).", P{"startPointer", "targetPointer"},
              "a stack, or nil.")
        .Note("GetVector2Int", "A sequence of points as a stack that pops them in order.", P{"points"},
              "a stack, or nil for nil.")
        .Note("GetRouterDataArr", "A stack's items in pop order, without consuming it.", P{"stack"},
              "a sequence, or nil for nil.")
        .Note("BlockedRouter", "The block grid's Router between two cells.",
              P{"startm", "startn", "targetm", "targetn"}, "the path, or nil.")
        .Note("IsBlocked", "Whether the block grid blocks the cell (true without a grid).", P{"m", "n"})
        .Note("GetFValueHasKey", "g + h, wrapping on 32 bits.", P{"g", "h"});
}

// Describes the remaining types: the alpha map, the manager, the actor component and the sprite
// cache.
void NoteAlphaAndManager(binding::Registry& r) {
    // IsAlpha asks whether a cell is listed, not how large its byte is, so an entry of 0 still
    // counts. The key for column 2, row 5 is 2005. Because alphas is live, entries written through
    // it take effect at once, and a text or file that fails to parse leaves the earlier entries in
    // place.
    r.Class<MapAlpha>("MRV.MapAlpha")
        .Note("new", "An empty, unprepared alpha map.")
        .Note("Width", "The map's columns.")
        .Note("Height", "The map's rows.")
        .Note("IsPrepared", "Whether an alpha file has been read.")
        .Note("alphas", "The alpha byte of every listed cell by m * 1000 + n (live).")
        .Note("LoadAlpha", "Starts loading \"MapAttr/alphadata/\" .. mapCode .. \".alpha.bytes\".",
              P{"mapCode"})
        .Note("Parse",
              "Reads the file form (bytes) or the JSON form (text); a fault is logged and changes nothing.",
              P{"data"})
        .Note("IsAlpha", "Whether the cell is listed.", P{"m", "n"});
    // IsDone does not wait for spot paths, so code that needs them must check
    // m_MapSpotPath.IsPrepared itself. In the example, LoadBlock comes first because it takes the
    // storage size from the manager. The file text is 4 bytes of size plus 12 cells of 2 bytes, 28
    // in all, listed column by column: wall cell (1, 1) is entry 1 * 3 + 1 = 4 there but index 1 +
    // 1 * 4 = 5 in the grid. IsPrepared is set by hand since Parse does not, and an unprepared
    // grid blocks everything. Release drops the bounds and override set here.
    r.Class<MapManager>("MRV.MapManager")
        .Note("instance", "The manager, created on first use.")
        .Note("Release", "Drops the manager; the next instance is a new one.")
        .Note("MapCode", "The current map's code.")
        .Note("m_MapData", "The map description, nil after Dispose.")
        .Note("m_MapBlock", "The block grid, nil after Dispose.")
        .Note("m_MapAlpha", "The alpha map, nil after Dispose.")
        .Note("m_MapSpotPath", "The spot path graph, nil after Dispose.")
        .Note("m_maxWidth", "The storage columns of the next load.")
        .Note("m_maxHeight", "The storage rows of the next load.")
        .Note("LoadMap",
              "Stores the bounds and starts loading the four parts of the map; negative bounds or a disposed "
              "manager "
              "are logged and load nothing.",
              P{"mapCode", "maxWidth", "maxHeight"}, "the manager.")
        .Note("IsDone",
              "Whether the description, block grid and alpha map are prepared (spot paths not waited for).")
        .Note("LoadJson", "Takes the size of a table {width = w, height = h} into the description.",
              P{"data"}, "the description.")
        .Note("GetMapTile", "The description's tile at column m, row n.", P{"m", "n"}, "the tile or nil.")
        .Note("Routerx", "The block grid's path as a stack with the first step on top.",
              P{"startm", "startn", "targetm", "targetn"}, "a stack, or nil.")
        .Note("GetRouterDataArr", "A stack's items in pop order, without consuming it.", P{"stack"},
              "a sequence, or nil for nil.")
        .Note("Dispose", "Drops the four parts.")
        .Example(R"(local M = CS.MRV.MapManager.instance
M.m_maxWidth, M.m_maxHeight = 10, 10
local grid = M.m_MapBlock
grid:LoadBlock("docs")  -- storage for 10 x 10 cells; the file itself would come from the bundles
-- A block file: width and height (int16), then two bytes per cell, column by column; bit 0 = blocked.
local W, H = 4, 3
local wall = { ["1,1"] = true, ["2,1"] = true }
local parts = { string.pack("<i2i2", W, H) }
for m = 0, W - 1 do
    for n = 0, H - 1 do parts[#parts + 1] = string.pack("<i2", wall[m .. "," .. n] and 1 or 0) end
end
grid:Parse(CS.Bytes(table.concat(parts)))
grid.IsPrepared = true  -- a finished load sets it; Parse alone only reads the cells
assert(grid:IsBlocked(1, 1) and not grid:IsBlocked(0, 1))
local path = grid:Router(0, 1, 3, 1)  -- around the wall, target first
assert(path[1].x == 3 and path[1].y == 1)
grid:SetBlocked(0, 0, true)  -- an override; the stored value stays
assert(grid:IsBlocked(0, 0) and grid:QueryBlockMN(0, 0) == 0)
CS.MRV.MapManager.Release())");

    // Kept callable so that scripts using it go on working, but it starts no load; maps are loaded
    // through the manager.
    r.Class<MapActor>("MRV.MapActor").Note("LoadMap", "Does nothing.", P{"mapCode"});
    // A sprite takes more than one call to get: the first GetSprite returns nil and starts the
    // load, and a later one finds the sprite in the cache, so scripts have to ask again instead of
    // keeping the nil. While a bundle is listed in processAB, further requests for it start no
    // second load. An existing sprite is kept when AddSpriteCache is called again for the same
    // path; to replace it, its entry must first leave spriteCache, which is live.
    r.Class<MRV::MapDataManager>("MapData.MapDataManager")
        .Note("Instance", "The cache under \"Boot\", created on first use.")
        .Note("Startup", "Does nothing: reading Instance has already created the cache.")
        .Note("spriteCache", "The sprites by asset path (live).")
        .Note("processAB", "The bundles whose texture is being loaded (one load per bundle at a time).")
        .Note("tx", "The texture last loaded.")
        .Note("unloaded", "Asset paths kept for the scripts.")
        .Note("GetSprite", "The cached sprite of an asset path, else starts its load.", P{"assetPath"},
              "the sprite, or nil while it loads (ask again later).")
        .Note("LoadRes",
              "Makes the sprite from the cached texture, or loads the texture's bundle (once per bundle at a "
              "time).",
              P{"assetPath"})
        .Note("AddSpriteCache",
              "Caches a sprite of the whole texture, pivot in the centre, unless one is cached.",
              P{"texture", "assetPath"});
}

}  // namespace

// Adds text to the classes that RegisterWorldMap exposes and binds no members itself. A member
// added there needs its note in the matching group here. PlayerGrid has no entry, as it exposes no
// members of its own.
void NoteWorldMap(binding::Registry& r) {
    NoteData(r);
    NoteSearch(r);
    NoteAlphaAndManager(r);
}

}  // namespace MRV
