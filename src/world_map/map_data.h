#pragma once
// The map description of the current map: tiles with their object images, and the background layers.
#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world_map/constants.h"
#include "world_map/map_load_process.h"
#include "world_map/map_tile_slots.h"

namespace MRV {

// One object image on a tile; a value record, copied into the tile.
class ObjConfig {
  public:
    int frames = 0;
    std::string path;
    int pixelHeight = 0;
    int pixelWidth = 0;
    int layer = 0;
    std::string color;
    std::vector<std::string> paths;
};

// One tile cell that holds objects.
class MapTile {
  public:
    std::string tilepath;
    std::string smtilepath;
    std::string objpath;
    // Null while the tile has no object.
    std::unique_ptr<std::vector<ObjConfig>> objs;

    void AddObj(const ObjConfig& obj);
    void AddObj(ObjConfig&& obj);
};

// One background layer.
class BGData {
  public:
    int TileOffX = 0;
    int TileOffY = 0;
    float SpeedRate = 1.0f;
    int Width = 0;
    int Height = 0;
    bool IsPrepared = false;
};

class MapData {
  public:
    static int MaxWidth;
    static int MaxHeight;

    int Width = 0;
    int Height = 0;
    bool IsPrepared = false;
    // MaxWidth x MaxHeight slots; the tile at (X, Y) sits at X + Y x Width. Only tiles take memory.
    MapTileSlots mapTiles;
    std::vector<BGData> bgLayers;

    // Starts loading "MapAttr/{0}.nmp.json" through the map manager's loader.
    MapData& LoadMap(const std::string& mapCode);
    // The reset part of LoadMap: fresh slots for the static bounds, unprepared.
    void ResetStorage();
    // Completion of a load: the text is parsed and marks the map prepared when it is sound.
    void OnMapLoaded(const std::string* text);
    // Reads a description. An empty text gives an empty map. A malformed one, a missing or mistyped key,
    // a size past the slots or an object outside the map stops with an error line and returns false
    // (the map then stays as it was).
    bool Parse(std::string_view text);
    // Size from a JSON value; every slot emptied; layers untouched.
    MapData& LoadMap(const rapidjson::Value* data);

    std::shared_ptr<MapTile> GetMapTile(int m, int n) const;

  private:
    MRV::LoadGuard m_loadGuard;
};

}  // namespace MRV
