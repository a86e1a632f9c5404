/*
 * Checks how a map description in JSON becomes tiles and background layers, and what remains when
 * it is refused. The shared bounds are set first, ResetStorage sizes the slots from them, and then
 * OnMapLoaded, Parse or LoadMap fills in the map. Slots are laid out by the map's own width, not
 * by the bound, so the tests use a map smaller than the bounds.
 */
#include "world_map/map_data.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "test_support.h"

using MRV::MapData;
using mrv::test::ErrorLines;

namespace {

// Lowers the static bounds for one test. It must be created before ResetStorage, which reads them.
struct SmallBounds {
    SmallBounds(int w, int h) {
        MapData::MaxWidth = w;
        MapData::MaxHeight = h;
    }
    // Runs on an early return from a failed ASSERT too, so later tests find the defaults again. It
    // restores the constants, not the values it found.
    ~SmallBounds() {
        MapData::MaxWidth = MRV::Constants::MaxWidth;
        MapData::MaxHeight = MRV::Constants::MaxHeight;
    }
};

// Two objects share cell (1, 2), one image is a number, and two objects leave out Frames.
const char* kMap = R"({
  "width": 5, "height": 4,
  "objects": [
    {"X": 1, "Y": 2, "Image": "tree", "Frames": 3},
    {"X": 1, "Y": 2, "Image": 42},
    {"X": 4, "Y": 3, "Image": "rock"}
  ],
  "bg": [
    {"TileOffX": 1, "TileOffY": -2, "SpeedRate": 0.25, "Width": 10, "Height": 6},
    {"TileOffX": 0, "TileOffY": 0, "SpeedRate": 2, "Width": 1, "Height": 1}
  ]})";

}  // namespace

TEST(MapData, ParsesTilesAndLayers) {
    SmallBounds bounds(10, 10);
    MapData d;
    d.ResetStorage();
    // The slots come from the bounds, 10 * 10, before any map is known.
    EXPECT_EQ(d.mapTiles.size(), 100u);
    std::string text = kMap;
    d.OnMapLoaded(&text);
    ASSERT_TRUE(d.IsPrepared);
    EXPECT_EQ(d.Width, 5);
    EXPECT_EQ(d.Height, 4);
    auto tile = d.GetMapTile(1, 2);
    ASSERT_TRUE(tile && tile->objs);
    ASSERT_EQ(tile->objs->size(), 2u);
    EXPECT_EQ((*tile->objs)[0].path, "tree");
    EXPECT_EQ((*tile->objs)[0].frames, 3);
    // A number is taken as its text, and a missing Frames counts as 0.
    EXPECT_EQ((*tile->objs)[1].path, "42");
    EXPECT_EQ((*tile->objs)[1].frames, 0);
    // The slot is 1 + 2 * 5 = 11. With the bound as row length it would be 21.
    EXPECT_EQ(d.mapTiles[1 + 2 * 5], tile);  // row length is the map's width
    EXPECT_TRUE(d.GetMapTile(4, 3));
    EXPECT_FALSE(d.GetMapTile(0, 0));
    // Column 5 is outside, though 5 + 0 * 5 would be a valid slot, that of (0, 1). The column
    // therefore has to be checked by itself.
    EXPECT_FALSE(d.GetMapTile(5, 0));
    EXPECT_FALSE(d.GetMapTile(0, -1));
    ASSERT_EQ(d.bgLayers.size(), 2u);
    EXPECT_EQ(d.bgLayers[0].TileOffY, -2);
    EXPECT_FLOAT_EQ(d.bgLayers[0].SpeedRate, 0.25f);
    EXPECT_FLOAT_EQ(d.bgLayers[1].SpeedRate, 2.0f);
}

TEST(MapData, NullLayersAndEmptyText) {
    SmallBounds bounds(10, 10);
    MapData d;
    d.ResetStorage();
    // A null bg means no layers, whereas a missing bg is an error, as the table of broken texts
    // below shows.
    std::string text = R"({"width": 2, "height": 2, "objects": [], "bg": null})";
    d.OnMapLoaded(&text);
    EXPECT_TRUE(d.IsPrepared);
    EXPECT_TRUE(d.bgLayers.empty());
    // A failed load hands on the empty text: an empty, prepared map.
    d.ResetStorage();
    std::string empty;
    d.OnMapLoaded(&empty);
    EXPECT_TRUE(d.IsPrepared);
    EXPECT_EQ(d.Width, 0);
    EXPECT_EQ(d.Height, 0);
}

TEST(MapData, BrokenDescriptionsStopWithAnErrorAndLeaveTheMapUnprepared) {
    SmallBounds bounds(10, 10);
    // The 11 x 10 size fails only because of the bound of 10. The object at X 2 is one past a
    // width of 2, and tileOffX shows that member names are matched by case.
    const char* broken[] = {
        "{",
        "[1, 2]",
        R"({"height": 2, "objects": [], "bg": null})",
        R"({"width": "2", "height": 2, "objects": [], "bg": null})",
        R"({"width": 2, "height": 2, "bg": null})",
        R"({"width": 2, "height": 2, "objects": []})",
        R"({"width": 11, "height": 10, "objects": [], "bg": null})",
        R"({"width": -1, "height": 2, "objects": [], "bg": null})",
        R"({"width": 2, "height": 2, "objects": [{"X": 2, "Y": 0, "Image": "a"}], "bg": null})",
        R"({"width": 2, "height": 2, "objects": [{"X": 0, "Y": -1, "Image": "a"}], "bg": null})",
        R"({"width": 2, "height": 2, "objects": [{"X": 0, "Image": "a"}], "bg": null})",
        R"({"width": 2, "height": 2, "objects": [{"X": 0, "Y": 0}], "bg": null})",
        R"({"width": 2, "height": 2, "objects": [{"X": 0, "Y": 0, "Image": "a", "Frames": 1.5}], "bg": null})",
        R"({"width": 2, "height": 2, "objects": [], "bg": [{"TileOffX": 0, "TileOffY": 0, "Width": 1, "Height": 1}]})",
        R"({"width": 2, "height": 2, "objects": [], "bg": [{"tileOffX": 0, "TileOffY": 0, "SpeedRate": 1, "Width": 1, "Height": 1}]})",
        R"({"width": 2, "height": 2, "objects": [], "bg": 5})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        MapData d;
        d.ResetStorage();
        std::string good = kMap;
        // A good map goes in first, so that there is something a broken text could damage.
        ASSERT_TRUE(d.Parse(good));
        ErrorLines errors;
        std::string t = text;
        d.OnMapLoaded(&t);
        EXPECT_FALSE(d.IsPrepared);
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(d.Width, 5);  // nothing of the earlier map was lost
        EXPECT_EQ(d.bgLayers.size(), 2u);
    }
}

TEST(MapData, LoadFromJsonValueResetsSizeAndTiles) {
    SmallBounds bounds(10, 10);
    MapData d;
    d.ResetStorage();
    ASSERT_TRUE(d.Parse(kMap));
    rapidjson::Document doc;
    doc.Parse(R"({"width": 7, "height": 3})");
    // LoadMap with a JSON value takes the size and empties the tiles but leaves the layers, so two
    // of them are still there.
    d.LoadMap(&doc);
    EXPECT_EQ(d.Width, 7);
    EXPECT_EQ(d.Height, 3);
    // Cell (1, 2) lies inside 7 x 3, so the empty answer comes from the cleared tile and not from
    // the range check.
    EXPECT_FALSE(d.GetMapTile(1, 2));
    EXPECT_EQ(d.bgLayers.size(), 2u);
    // The cast picks the overload for a JSON value. A null one sets the width to 0.
    d.LoadMap(static_cast<const rapidjson::Value*>(nullptr));
    EXPECT_EQ(d.Width, 0);
    // A size past the slots is refused by GetMapTile instead of read past the array.
    doc.Parse(R"({"width": 100, "height": 100})");
    d.LoadMap(&doc);
    // The slot would be 99 + 99 * 100 = 9999, with only 100 slots there.
    EXPECT_FALSE(d.GetMapTile(99, 99));
}
