/*
 * Feeds the alpha map through its two inputs, the binary file by OnAlphaLoaded and the JSON text
 * by Parse, and reads it back by cell and by raw key. Both inputs fill one table whose key is
 * column * 1000 + row. Input that is refused has to leave the earlier entries in place, so the
 * failure tests load something good first.
 */
#include "world_map/map_alpha.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "world_map/map_files.h"

using MRV::MapAlpha;
using mrv::test::ErrorLines;

TEST(MapAlpha, FileFormKeysAndIndexer) {
    MapAlpha a;
    // The keys follow from the records: (3, 7) gives 3007, (-1, 5) gives -1000 + 5 = -995 and
    // (999, 999) gives 999999.
    auto bytes = MRV::files::WriteAlphaFile({{3, 7, 200}, {-1, 5, 9}, {999, 999, 1}});
    a.OnAlphaLoaded(&bytes);
    ASSERT_TRUE(a.IsPrepared);
    EXPECT_TRUE(a.IsAlpha(3, 7));
    EXPECT_FALSE(a.IsAlpha(7, 3));
    EXPECT_EQ(a.Get(3007), 200);
    EXPECT_EQ(a.Get(-995), 9);
    EXPECT_EQ(a.Get(999999), 1);
    // Get throws for an absent key, while IsAlpha answers false for the same cell. Set adds the
    // key.
    EXPECT_THROW(a.Get(7003), std::out_of_range);
    a.Set(7003, 4);
    EXPECT_TRUE(a.IsAlpha(7, 3));
    EXPECT_EQ(a.Width(), 0);  // the file form leaves the size alone

    // A count of zero is a valid file, so the map ends up prepared with no entries.
    auto empty = MRV::files::WriteAlphaFile({});
    MapAlpha b;
    b.OnAlphaLoaded(&empty);
    EXPECT_TRUE(b.IsPrepared);
    EXPECT_TRUE(b.alphas.empty());
}

TEST(MapAlpha, BrokenFilesKeepTheOldEntriesAndStayUnprepared) {
    auto good = MRV::files::WriteAlphaFile({{1, 1, 10}});
    auto cut = MRV::files::WriteAlphaFile({{1, 2, 3}, {4, 5, 6}});
    // The first record is still whole and only the second lacks a byte, so a reader that stored
    // records as it went would be caught by the checks below.
    cut.pop_back();
    // The count is a little-endian 32-bit number: four 0xFF bytes read as -1, and FF FF FF 7F as
    // 2147483647 with only five bytes behind it.
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"count cut", {1, 0}},
        {"record cut", cut},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"count past the file", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5}},
        {"repeated cell", MRV::files::WriteAlphaFile({{2, 2, 1}, {2, 2, 2}})},
    };
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        MapAlpha a;
        a.OnAlphaLoaded(&good);
        a.IsPrepared = false;  // as LoadAlpha leaves it
        ErrorLines errors;
        a.OnAlphaLoaded(&bytes);
        EXPECT_FALSE(a.IsPrepared);
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_TRUE(a.IsAlpha(1, 1));
        // A null result must not mark the map prepared either.
        a.OnAlphaLoaded(nullptr);
        EXPECT_FALSE(a.IsPrepared);
    }
}

TEST(MapAlpha, JsonForm) {
    MapAlpha a;
    // Key 2001 is cell (2, 1) and key 0 is (0, 0). Keys 5002 and 3 fall outside the 4 x 3 map and
    // are dropped without failing the parse, which leaves two entries.
    ASSERT_TRUE(a.Parse(std::string_view(
        R"({"width": 4, "height": 3, "layers": [{"dataMap": {"2001": "128", "0": "7", "5002": "1", "3": "9"}}]})")));
    EXPECT_EQ(a.Width(), 4);
    EXPECT_EQ(a.Height(), 3);
    EXPECT_EQ(a.Get(2001), 128);
    EXPECT_EQ(a.Get(0), 7);
    EXPECT_FALSE(a.IsAlpha(5, 2));  // column 5 lies outside the map
    EXPECT_FALSE(a.IsAlpha(0, 3));  // row 3 too
    EXPECT_EQ(a.alphas.size(), 2u);
    EXPECT_FALSE(a.Parse(std::string_view()));
    EXPECT_EQ(a.alphas.size(), 2u);

    // Each text breaks one rule: a missing size or layer, a key that is no number, a value above
    // 255, or a value that is not a string.
    const char* broken[] = {
        "not json",
        R"({"height": 3, "layers": [{"dataMap": {}}]})",
        R"({"width": 4, "height": 3})",
        R"({"width": 4, "height": 3, "layers": []})",
        R"({"width": 4, "height": 3, "layers": [{"dataMap": {"x1": "1"}}]})",
        R"({"width": 4, "height": 3, "layers": [{"dataMap": {"1": "256"}}]})",
        R"({"width": 4, "height": 3, "layers": [{"dataMap": {"1": 5}}]})",
        // Rows past 999: key 1000 is both (1, 0) and (0, 1000).
        R"({"width": 4, "height": 1200, "layers": [{"dataMap": {"1000": "5"}}]})",
    };
    // The same object goes through all the texts, so one that changed the map would also spoil the
    // checks of those after it.
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        ErrorLines errors;
        EXPECT_FALSE(a.Parse(std::string_view(text)));
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(a.Get(2001), 128);
        EXPECT_EQ(a.Width(), 4);
    }
    // Rows past 999 are fine while no key names two cells.
    ASSERT_TRUE(
        a.Parse(std::string_view(R"({"width": 1, "height": 1200, "layers": [{"dataMap": {"1100": "5"}}]})")));
    // With a single column, 1100 can only mean (0, 1100), since (1, 100) would need a second one.
    EXPECT_EQ(a.Get(1100), 5);
}
