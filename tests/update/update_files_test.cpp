// Server-given names, the downloaded-files record and the size list.
#include "update/update_files.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadNames, OnlyNamesBelowTheRootPass) {
    // Dots are fine inside a name and at its start; only whole path parts made of "." or ".." are
    // refused below.
    const char* good[] = {"0123456789abcdef0123456789abcdef.assetbundle", "res_map.txt", "sub/file.bin",
                          "a.b.c", ".hidden"};
    // Besides ways out of the root, this covers "," and "|", which separate fields and entries in
    // the download record, and control characters, which would break line-based lists.
    const char* bad[] = {"",     "/etc/passwd", "../x",         "a/../../x", "a/..",       "..",
                         "a\\b", "C:x",         "c:/windows/x", "a//b",      "./a",        "a/./b",
                         "a/",   "a,b",         "a|b",          "tab\there", "line\nbreak"};
    for (const char* n : good) {
        EXPECT_TRUE(mrv::IsSafeDownloadName(n)) << n;
        auto p = mrv::SafeDownloadPath("/data/root", n);
        ASSERT_TRUE(p) << n;
        EXPECT_EQ(*p, std::string("/data/root/") + n);
    }
    for (const char* n : bad) {
        EXPECT_FALSE(mrv::IsSafeDownloadName(n)) << n;
        EXPECT_FALSE(mrv::SafeDownloadPath("/data/root", n)) << n;
    }
    // Harmless letters only, so it is the length of 300 that gets this name refused.
    EXPECT_FALSE(mrv::IsSafeDownloadName(std::string(300, 'a')));
    EXPECT_FALSE(mrv::SafeDownloadPath("", "a"));
}

TEST(DownloadRecord, FirstRecordOfANameCounts) {
    auto r = mrv::ReadRecordText("a,x|a,y|b,z|");
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(r["a"], "x");
    EXPECT_EQ(r["b"], "z");
    // Empty pieces, pieces with one field and extra fields.
    r = mrv::ReadRecordText("||lonely|c,m,extra|d,|");
    // "lonely" has no comma and is dropped, while "d," has an empty second field and is kept. That
    // leaves c and d.
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(r["c"], "m");
    EXPECT_EQ(r["d"], "");
    EXPECT_TRUE(mrv::ReadRecordText("").empty());
    // A record torn by a crash mid-append keeps what came before it.
    r = mrv::ReadRecordText(mrv::RecordEntry("f1", "aa") + "f2,b");
    EXPECT_EQ(r["f1"], "aa");
    // The cut-off tail has no closing "|" but is still read, with whatever part of its value was
    // written.
    EXPECT_EQ(r["f2"], "b");
}

TEST(SizeList, LinesAndTheirErrors) {
    // Line ends may be CRLF or LF, and spaces around a line are ignored. Of the five lines with
    // text, "c" has no size field and "../evil" isn't an allowed name, so three entries remain.
    auto l = mrv::ReadSizeList("  a,10\r\nb,x\n\nc\nd,20\n../evil,5\n  ");
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(l["a"], 10);
    EXPECT_EQ(l["b"], 0);  // unparsable size counts as 0
    EXPECT_EQ(l["d"], 20);
    EXPECT_EQ(l.count("c"), 0u);
    EXPECT_EQ(l.count("../evil"), 0u);
}

}  // namespace
