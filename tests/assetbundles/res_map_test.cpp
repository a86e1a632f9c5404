/*
 * Checks the text form of a resource map, where each line holds a name, a second text field, a
 * size and an optional flag, separated by commas. ReadResMap fills a ResMap in line order and
 * WriteResMap writes it back in that order, so a round trip gives equal items. Some odd lines are
 * skipped, while a bad number or a repeated name ends the read with an error.
 */
#include "assetbundles/res_map.h"

#include <gtest/gtest.h>

using mrv::ReadResMap;
using mrv::ResMap;

TEST(ResMapReader, FieldsFlagsAndSkippedLines) {
    ResMap m;
    // The first line has no flag, which reads as 0. The empty line and the two-field line are
    // skipped without failing the read, and the fifth field of c is ignored.
    ASSERT_TRUE(ReadResMap("a,m1,10\r\nb,m2,20,1\n\nonly,two\nc,m3,30,0,extra\n", m));
    ASSERT_EQ(m.Count(), 3u);
    EXPECT_EQ(*m.Find("a"), DownloadItem("a", "m1", 10, 0));
    EXPECT_EQ(*m.Find("b"), DownloadItem("b", "m2", 20, 1));
    EXPECT_EQ(m.Find("c")->size, 30);
    EXPECT_FALSE(m.ContainsKey("only"));
    EXPECT_EQ(m.Items()[0].name, "a");
    EXPECT_EQ(m.Items()[2].name, "c");
}

// kept counts the entries read before the bad line: the map is not cleared, and later lines are
// not read. In the repeated name case a and b stay, the second a fails and d is never added, which
// leaves 2.
TEST(ResMapReader, ErrorsStopTheReadingAndKeepEarlierEntries) {
    struct Case {
        const char* text;
        std::size_t kept;
    } cases[] = {
        {"a,m,1\nb,m,x\nc,m,3\n", 1},         // size not a number
        {"a,m,1\nb,m,2,256\nc,m,3\n", 1},     // flag out of range
        {"a,m,1\nb,m,2,-1\n", 1},             // negative flag
        {"a,m,1\nb,m,2\na,m,3\nd,m,4\n", 2},  // repeated name
        {"a,m,99999999999\n", 0},             // size beyond 32 bits
        {"a,m,\n", 0},                        // empty size
    };
    for (const auto& c : cases) {
        ResMap m;
        std::string err;
        EXPECT_FALSE(ReadResMap(c.text, m, &err)) << c.text;
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(m.Count(), c.kept) << c.text;
    }
}

TEST(ResMapReader, CarriageReturnsAnywhereAreRemoved) {
    ResMap m;
    // Carriage returns go before the size is parsed, so "1\r2" reads as 12.
    ASSERT_TRUE(ReadResMap("na\rme,md\r5,1\r2\r\n", m));
    EXPECT_EQ(*m.Find("name"), DownloadItem("name", "md5", 12, 0));
}

TEST(ResMapWriter, RoundTripsInOrder) {
    ResMap m;
    m.Add(DownloadItem("z", "d1", 5, 1));
    m.Add(DownloadItem("a", "d2", 0, 0));
    // A name already present is refused and the first entry stays, as the "d1,5" in the written
    // text shows.
    EXPECT_FALSE(m.Add(DownloadItem("z", "d3", 1, 0)));
    std::string text = mrv::WriteResMap(m);
    // Entries keep the order they were added in, not name order, and the flag is written even when
    // it is 0.
    EXPECT_EQ(text, "z,d1,5,1\na,d2,0,0\n");
    ResMap back;
    ASSERT_TRUE(ReadResMap(text, back));
    EXPECT_EQ(back.Items(), m.Items());
}
