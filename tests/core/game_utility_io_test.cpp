// Reads, writes, copies, moves and deletes of GameUtility.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "core/game_utility.h"
#include "test_game_utility_fixture.h"

namespace fs = std::filesystem;

namespace {

// Copies the characters of a string into a byte vector, so the byte-based calls can be fed from
// literals. The length comes from the string and not from a terminator.
std::vector<uint8_t> B(const std::string& s) {
    return {s.begin(), s.end()};
}

// Each read operation on paths that have nothing to read: no result, and a log line only for a file that
// exists but cannot be read.
TEST_F(GameUtilityTest, ReadsOfBadPaths) {
    fs::create_directories(P("folder"));
    struct Case {
        std::string path;
        bool logs;
    };
    // The first three paths offer no file to read and must stay silent. /proc/self/mem does exist
    // and can be opened, but reading from its start fails because nothing is mapped at address
    // zero, so it gives a real read error without relying on permissions.
    const Case cases[] = {
        {"", false}, {P("missing.txt"), false}, {P("folder"), false}, {"/proc/self/mem", true}};
    for (const auto& c : cases) {
        // The error list keeps growing over the cases, so each one counts from where the last
        // ended. In the logging case the lines for bytes, lines and text sit at before, before + 1
        // and before + 2, in call order.
        const size_t before = Errors().size();
        EXPECT_EQ(GameUtility::SafeReadAllBytes(c.path), std::nullopt) << c.path;
        EXPECT_EQ(GameUtility::SafeReadAllLines(c.path), std::nullopt) << c.path;
        EXPECT_EQ(GameUtility::SafeReadAllText(c.path), std::nullopt) << c.path;
        const auto errors = Errors();
        // This has to be an ASSERT, because the checks below index into the new entries and would
        // run past the end if one were absent.
        ASSERT_EQ(errors.size() - before, c.logs ? 3u : 0u) << c.path;
        if (!c.logs) continue;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // error text after "err = " is left unchecked.
        EXPECT_EQ(errors[before].rfind("SafeReadAllBytes failed! path = " + c.path + " with err = ", 0), 0u);
        EXPECT_EQ(errors[before + 1].rfind("SafeReadAllLines failed! path = " + c.path + " with err = ", 0),
                  0u);
        EXPECT_EQ(errors[before + 2].rfind("SafeReadAllText failed! path = " + c.path + " with err = ", 0),
                  0u);
    }
}

TEST_F(GameUtilityTest, ReadsDecodeByteOrderMarksAndSplitLines) {
    // "\r\n" is one break, and a lone "\n" or "\r" is one as well. The break at the end of the
    // file does not add a fifth, empty line.
    Put("plain.txt", "one\r\ntwo\nthree\rfour\n");
    EXPECT_EQ(GameUtility::SafeReadAllLines(P("plain.txt")),
              (std::vector<std::string>{"one", "two", "three", "four"}));
    Put("blank.txt", "a\n\nb");
    EXPECT_EQ(GameUtility::SafeReadAllLines(P("blank.txt")), (std::vector<std::string>{"a", "", "b"}));
    // The literal is cut in two because a hex escape takes every hex digit that follows it. Joined
    // up, "\xBFcaf" would be read as one oversized escape, since c, a and f are hex digits.
    Put("bom8.txt",
        "\xEF\xBB\xBF"
        "caf\xC3\xA9");
    EXPECT_EQ(GameUtility::SafeReadAllText(P("bom8.txt")), "caf\xC3\xA9");
    // "hé😀" in UTF-16 little and big endian.
    Put("u16le.txt", std::string("\xFF\xFE"
                                 "h\0\xE9\0\x3D\xD8\x00\xDE",
                                 10));
    // The length is passed because the text holds zero bytes, where a plain literal would end. It
    // is 2 bytes of mark, 2 for h, 2 for é and 4 for the surrogate pair D83D DE00, 10 in all.
    Put("u16be.txt", std::string("\xFE\xFF\0h\0\xE9\xD8\x3D\xDE\x00", 10));
    EXPECT_EQ(GameUtility::SafeReadAllText(P("u16le.txt")), "h\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(GameUtility::SafeReadAllText(P("u16be.txt")), "h\xC3\xA9\xF0\x9F\x98\x80");
    Put("empty.txt", "");
    // An empty file gives an empty value, not nullopt, so callers can tell it from a file that
    // could not be read.
    EXPECT_EQ(GameUtility::SafeReadAllText(P("empty.txt")), "");
    EXPECT_EQ(GameUtility::SafeReadAllLines(P("empty.txt")), std::vector<std::string>{});
    // Three bytes of mark, three letters and the two-byte é make 8. Only the text form strips the
    // mark.
    EXPECT_EQ(GameUtility::SafeReadAllBytes(P("bom8.txt"))->size(), 8u);  // bytes come back untouched
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameUtilityTest, WritesCreateFoldersAndReplaceReadOnlyFiles) {
    // None of the three folder levels exists yet, so the write has to create them all.
    ASSERT_TRUE(GameUtility::SafeWriteAllText(P("empty/a/b/version.bytes"), "0.1.2"));
    EXPECT_EQ(Slurp(P("empty/a/b/version.bytes")), "0.1.2");

    Put("ro.bin", "old");
    ::chmod(P("ro.bin").c_str(), 0444);
    // The target has mode 0444, so for an ordinary user simply opening it for writing would be
    // refused. The call must still replace the content.
    EXPECT_TRUE(GameUtility::SafeWriteAllBytes(P("ro.bin"), B("new bytes")));
    EXPECT_EQ(Slurp(P("ro.bin")), "new bytes");

    EXPECT_TRUE(GameUtility::SafeWriteAllLines(P("lines.txt"), {"a", "", "b"}));
    // Every line gets a "\n", the last one too. The reader adds no empty line for that final
    // break, so the same three lines come back below.
    EXPECT_EQ(Slurp(P("lines.txt")), "a\n\nb\n");
    EXPECT_EQ(GameUtility::SafeReadAllLines(P("lines.txt")), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(GameUtility::SafeWriteAllText(P("utf8.txt"), "\xE4\xB8\x96"));
    EXPECT_EQ(Slurp(P("utf8.txt")), "\xE4\xB8\x96");  // no byte-order mark
    EXPECT_TRUE(TempLeftovers(root_).empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameUtilityTest, WritesToBadPaths) {
    fs::create_directories(P("folder"));
    Put("plain", "x");
    struct Case {
        std::string path;
        bool logs;  // the bytes form never logs
    };
    // The folder cannot be replaced by a file, and the last path needs a folder where the file
    // "plain" already stands. Each logs two lines, from the lines form and the text form.
    const Case cases[] = {{"", false}, {P("folder"), true}, {P("plain/under-a-file.txt"), true}};
    for (const auto& c : cases) {
        const size_t before = Errors().size();
        EXPECT_FALSE(GameUtility::SafeWriteAllBytes(c.path, B("x"))) << c.path;
        EXPECT_FALSE(GameUtility::SafeWriteAllLines(c.path, {"x"})) << c.path;
        EXPECT_FALSE(GameUtility::SafeWriteAllText(c.path, "x")) << c.path;
        const auto errors = Errors();
        ASSERT_EQ(errors.size() - before, c.logs ? 2u : 0u) << c.path;
        if (!c.logs) continue;
        EXPECT_EQ(errors[before].rfind("SafeWriteAllLines failed! path = " + c.path + " with err = ", 0), 0u);
        EXPECT_EQ(errors[before + 1].rfind("SafeWriteAllText failed! path = " + c.path + " with err = ", 0),
                  0u);
    }
    // The failed calls must leave whatever was in their way as it was.
    EXPECT_TRUE(fs::is_directory(P("folder")));
    EXPECT_EQ(Slurp(P("plain")), "x");
}

// A write that fails half-way (here: the file-size limit) leaves the old file whole and no temporary file.
TEST_F(GameUtilityTest, FailedWriteLeavesOldFileIntact) {
    Put("catalogue.txt", "old catalogue");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into a failed write that the code under test can report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. At 64 KiB, the
    // 1 MiB text fails after part of it has been written.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(1 << 20, 'n');
    // Both results are kept and checked only after the limit and the handler are restored, so the
    // checks themselves do not run under the small limit.
    const bool wrote = GameUtility::SafeWriteAllText(P("catalogue.txt"), big);
    const bool wroteBytes = GameUtility::SafeWriteAllBytes(P("catalogue.txt"), B(big));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(wroteBytes);
    EXPECT_EQ(Slurp(P("catalogue.txt")), "old catalogue");
    EXPECT_TRUE(TempLeftovers(root_).empty());
    // Two writes failed but one line is expected, since the bytes form does not log.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("SafeWriteAllText failed! path = " + P("catalogue.txt") + " with err = ", 0),
              0u);
}

// A reader running beside repeated writes sees one whole version or the other, never a mix or a cut.
TEST_F(GameUtilityTest, ReadersNeverSeeATornFile) {
    // The versions differ in both letter and length, so a mixture or a cut-off copy equals
    // neither.
    const std::string a(200000, 'a'), b(50000, 'b');
    ASSERT_TRUE(GameUtility::SafeWriteAllText(P("f.txt"), a));
    std::atomic<bool> stop{false};
    // The reader thread only counts, and the main thread checks the counters after the join.
    std::atomic<int> bad{0}, reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            auto t = GameUtility::SafeReadAllText(P("f.txt"));
            if (!t || (*t != a && *t != b)) bad.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    // The file starts as a and i = 0 writes b, so every write changes the content.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(GameUtility::SafeWriteAllText(P("f.txt"), i % 2 ? a : b));
    while (reads.load() < 5) std::this_thread::yield();
    // At least five reads have finished by now, so a bad count of zero cannot come from a reader
    // that never ran.
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(GameUtilityTest, BackgroundWrite) {
    // Only the empty path is refused at once. The result true means the write was taken on, not
    // that it succeeded, as the missing folder below shows.
    EXPECT_FALSE(GameUtility::UnSafeWriteAllBytesAsync("", B("x")));
    EXPECT_TRUE(GameUtility::UnSafeWriteAllBytesAsync(P("bg.bin"), B("background")));
    // No folders are made for it; the error stays silent.
    EXPECT_TRUE(GameUtility::UnSafeWriteAllBytesAsync(P("no/such/dir/bg.bin"), B("lost")));
    // The disk can be checked only after this wait, because the writes may still be running when
    // the calls return.
    mrv::WaitForBackgroundWrites();
    EXPECT_EQ(Slurp(P("bg.bin")), "background");
    EXPECT_FALSE(fs::exists(P("no")));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameUtilityTest, CopyFile) {
    Put("src.txt", "content");
    EXPECT_TRUE(GameUtility::SafeCopyFile(P("src.txt"), P("x/y/dst.txt")));
    EXPECT_EQ(Slurp(P("x/y/dst.txt")), "content");
    Put("ro.txt", "old");
    ::chmod(P("ro.txt").c_str(), 0444);
    EXPECT_TRUE(GameUtility::SafeCopyFile(P("src.txt"), P("ro.txt")));
    EXPECT_EQ(Slurp(P("ro.txt")), "content");
    // Copying a file onto itself succeeds and must not empty it.
    EXPECT_TRUE(GameUtility::SafeCopyFile(P("src.txt"), P("src.txt")));
    EXPECT_EQ(Slurp(P("src.txt")), "content");
    EXPECT_TRUE(Errors().empty());

    fs::create_directories(P("folder"));
    // An empty path on either side, a missing source and a folder as source all fail without a log
    // line.
    const std::pair<std::string, std::string> silent[] = {
        {"", P("a")}, {P("src.txt"), ""}, {P("missing"), P("a")}, {P("folder"), P("a")}};
    for (const auto& [from, to] : silent)
        EXPECT_FALSE(GameUtility::SafeCopyFile(from, to)) << from << " " << to;
    EXPECT_TRUE(Errors().empty());
    // Here the source is fine and the destination is a folder, which is a failure that does get
    // logged.
    EXPECT_FALSE(GameUtility::SafeCopyFile(P("src.txt"), P("folder")));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("SafeCopyFile failed! formFile = " + P("src.txt") +
                                    ", toFile = " + P("folder") + ", with err = ",
                                0),
              0u);
}

TEST_F(GameUtilityTest, RenameFile) {
    EXPECT_FALSE(GameUtility::SafeRenameFile("", P("b")));
    // A missing source counts as success and creates nothing, whereas an empty source is refused.
    EXPECT_TRUE(GameUtility::SafeRenameFile(P("missing"), P("b")));
    EXPECT_FALSE(fs::exists(P("b")));
    Put("a.txt", "a");
    ::chmod(P("a.txt").c_str(), 0444);
    EXPECT_TRUE(GameUtility::SafeRenameFile(P("a.txt"), P("b.txt")));
    EXPECT_FALSE(fs::exists(P("a.txt")));
    EXPECT_EQ(Slurp(P("b.txt")), "a");
    EXPECT_TRUE(Errors().empty());

    // An existing destination is not overwritten; a missing destination folder fails.
    Put("c.txt", "c");
    EXPECT_FALSE(GameUtility::SafeRenameFile(P("c.txt"), P("b.txt")));
    EXPECT_EQ(Slurp(P("c.txt")), "c");
    EXPECT_EQ(Slurp(P("b.txt")), "a");
    EXPECT_FALSE(GameUtility::SafeRenameFile(P("c.txt"), P("no/dir/c.txt")));
    EXPECT_FALSE(GameUtility::SafeRenameFile(P("c.txt"), ""));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // All three lines name the source path, even though the destination caused each failure.
    for (const auto& e : errors)
        EXPECT_EQ(e.rfind("SafeRenameFile failed! path = " + P("c.txt") + " with err: ", 0), 0u) << e;
    EXPECT_EQ(Slurp(P("c.txt")), "c");
}

TEST_F(GameUtilityTest, DeleteFile) {
    Put("ro.txt", "x");
    ::chmod(P("ro.txt").c_str(), 0444);
    EXPECT_TRUE(GameUtility::SafeDeleteFile(P("ro.txt")));
    EXPECT_FALSE(fs::exists(P("ro.txt")));
    // Deleting a file that is already gone succeeds, so the call can be repeated.
    EXPECT_TRUE(GameUtility::SafeDeleteFile(P("ro.txt")));
    EXPECT_TRUE(GameUtility::SafeDeleteFile(""));
    fs::create_directories(P("folder"));
    EXPECT_TRUE(GameUtility::SafeDeleteFile(P("folder")));  // not a file: nothing to delete
    EXPECT_TRUE(fs::is_directory(P("folder")));
    EXPECT_TRUE(Errors().empty());
    // The proc file system refuses to remove its entries, so this deletion fails whichever user
    // runs the test.
    EXPECT_FALSE(GameUtility::SafeDeleteFile("/proc/self/mem"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("SafeDeleteFile failed! path = /proc/self/mem with err: ", 0), 0u);
}

}  // namespace
