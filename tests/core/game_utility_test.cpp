// Path text, listings and folders of GameUtility.
#include "core/game_utility.h"

#include <sys/stat.h>

#include "engine/app/application.h"
#include "test_game_utility_fixture.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::string>;

TEST(GameUtilityPaths, SeparatorsSwap) {
    EXPECT_EQ(GameUtility::FormatToEnginePath("a\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(GameUtility::FormatToSysFilePath("a/b/c.txt"), "a\\b\\c.txt");
    EXPECT_EQ(GameUtility::FormatToEnginePath(""), "");
}

// The extension starts at the last dot of the file name, looked for after the last separator, so
// the dot in "a.b/c" yields nothing. Two cases differ from std::filesystem::path::extension:
// "file." gives an empty string instead of ".", and ".bashrc" is an extension as a whole.
TEST(GameUtilityPaths, FileExtensionIsLowerCasedWithDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.PNG", ".png"}, {"x.tar.GZ", ".gz"}, {"dir\\f.TxT", ".txt"}, {"noext", ""},
        {"a.b/c", ""},       {"file.", ""},       {".bashrc", ".bashrc"}, {"", ""},
    };
    for (const auto& [path, ext] : cases) EXPECT_EQ(GameUtility::GetFileExtension(path), ext) << path;
}

TEST(GameUtilityPaths, FullPathToAssetPath) {
    // The data path is process-wide state. The checks below are EXPECTs, which carry on after a
    // failure, so the restore at the end is still reached and later tests see the old value.
    const std::string saved = engine::Application::dataPath();
    engine::Application::SetDataPath("/game/Assets");
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game/Assets/Textures/a.png"), "Assets/Textures/a.png");
    EXPECT_EQ(GameUtility::FullPathToAssetPath("\\game\\Assets\\UI\\b.prefab"), "Assets/UI/b.prefab");
    // Every occurrence of the data folder goes, not only the leading one.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game/Assets/x/game/Assets/y"), "Assets/x/y");
    // Having a folder called Assets is not enough: the whole data path must occur in the input,
    // otherwise the result is nullopt rather than the unchanged path.
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/other/Assets/a.png"), std::nullopt);
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game"), std::nullopt);
    // An empty data path would be found in any string, so it has to be handled as no match.
    engine::Application::SetDataPath("");
    EXPECT_EQ(GameUtility::FullPathToAssetPath("/game/Assets/a.png"), std::nullopt);
    engine::Application::SetDataPath(saved);
}

TEST_F(GameUtilityTest, ExtensionFilterComparesLowerCasedExtensions) {
    Put("a.PNG", "1");
    Put("b.jpg", "2");
    Put("sub/deeper/c.png", "3");
    Put("sub/noext", "4");
    const std::vector<std::string> png{".png"};
    // With the flag false the listed extensions are kept. The lower-case filter finds a.PNG, whose
    // name comes back in its original case, and the search goes down into subfolders.
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(root_, png, false),
              (Files{P("a.PNG"), P("sub/deeper/c.png")}));
    // With the flag true the same list excludes. sub/noext has an empty extension, which is not in
    // the list, so it stays in.
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(root_, png, true), (Files{P("b.jpg"), P("sub/noext")}));
    EXPECT_EQ(GameUtility::GetAllFilesInFolder(root_)->size(), 4u);
    // An empty list (not "no list") keeps nothing.
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(root_, std::vector<std::string>{}, false), Files{});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameUtilityTest, PatternListing) {
    Put("x.assetbundle", "");
    Put("d1/d2/y.assetbundle", "");
    Put("d1/y.assetbundle.manifest", "");
    Put("d1/README", "");
    Put("a.txt", "");
    Put("ab.txt", "");
    // The pattern has to cover the whole name, so y.assetbundle.manifest is left out. The exact
    // vectors also pin the order: d1/d2/y.assetbundle comes first although x.assetbundle was
    // created first.
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(root_, "*.assetbundle"),
              (Files{P("d1/d2/y.assetbundle"), P("x.assetbundle")}));
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(root_, "?.txt"), Files{P("a.txt")});
    EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(root_, "*.*")->size(), 6u);  // also names without a dot
    EXPECT_EQ(GameUtility::GetAllDirsInFolder(root_), (Files{P("d1"), P("d1/d2")}));
}

TEST_F(GameUtilityTest, ListingBadFolders) {
    Put("file.txt", "x");
    struct Case {
        std::string path;
        bool logs;
    };
    const Case cases[] = {{"", false}, {P("missing"), true}, {P("file.txt"), true}};
    for (const auto& c : cases) {
        // Errors() accumulates over the loop, so each case looks only at lines added after this
        // count.
        const size_t before = Errors().size();
        EXPECT_EQ(GameUtility::GetAllFilesInFolder(c.path), std::nullopt) << c.path;
        EXPECT_EQ(GameUtility::GetSpecifyFilesInFolder(c.path, "*"), std::nullopt) << c.path;
        EXPECT_EQ(GameUtility::GetAllDirsInFolder(c.path), std::nullopt) << c.path;
        const auto errors = Errors();
        // Three calls, one line each when the path is missing or is a plain file; an empty path
        // returns nullopt silently.
        ASSERT_EQ(errors.size() - before, c.logs ? 3u : 0u) << c.path;
        if (c.logs) {
            // This line comes from the GetAllFilesInFolder call, yet carries the name
            // GetSpecifyFilesInFolder. rfind with position 0 is a prefix test, which leaves the
            // system's own error text open.
            EXPECT_EQ(
                errors[before].rfind("GetSpecifyFilesInFolder failed! path = " + c.path + " with err = ", 0),
                0u)
                << errors[before];
            EXPECT_EQ(errors[before + 2].rfind("GetAllDirsInFolder failed! path = " + c.path, 0), 0u);
        }
    }
}

TEST_F(GameUtilityTest, CreateFoldersWhenNeeded) {
    GameUtility::CheckFileAndCreateDirWhenNeeded(P("a/b/file.txt"));
    EXPECT_TRUE(fs::is_directory(P("a/b")));
    EXPECT_FALSE(fs::exists(P("a/b/file.txt")));
    GameUtility::CheckDirAndCreateWhenNeeded(P("c/d/e"));
    EXPECT_TRUE(fs::is_directory(P("c/d/e")));
    GameUtility::CheckDirAndCreateWhenNeeded("");
    GameUtility::CheckFileAndCreateDirWhenNeeded("");
    GameUtility::CheckFileAndCreateDirWhenNeeded("relative-file-without-folder.txt");
    EXPECT_TRUE(Errors().empty());
    Put("plain", "x");
    // plain is a regular file and cannot hold a subfolder; the failure is logged, not thrown.
    GameUtility::CheckDirAndCreateWhenNeeded(P("plain/sub"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("CheckDirAndCreateWhenNeeded failed! path = " + P("plain/sub"), 0), 0u);
}

TEST_F(GameUtilityTest, DeleteDirectoryRemovesReadOnlyFilesAndNeverFollowsLinks) {
    Put("outside/keep.txt", "precious");
    Put("victim/a.txt", "a");
    Put("victim/sub/b.txt", "b");
    ::chmod(P("victim/sub/b.txt").c_str(), 0444);
    // Deletion must remove the link itself; following it would wipe outside/, which the check on
    // keep.txt would show.
    fs::create_directory_symlink(P("outside"), P("victim/link"));
    GameUtility::DeleteDirectory(P("victim"));
    EXPECT_FALSE(fs::exists(P("victim")));
    EXPECT_EQ(Slurp(P("outside/keep.txt")), "precious");
    // Unlike SafeDeleteDir, this one lets the exception reach the caller, even for a missing
    // folder.
    EXPECT_THROW(GameUtility::DeleteDirectory(P("missing")), fs::filesystem_error);
}

TEST_F(GameUtilityTest, SafeClearDir) {
    Put("d/a.txt", "a");
    Put("d/e/b.txt", "b");
    EXPECT_TRUE(GameUtility::SafeClearDir(P("d")));
    EXPECT_TRUE(fs::is_directory(P("d")));
    EXPECT_TRUE(fs::is_empty(P("d")));
    // A missing folder counts as success and is created with its parents.
    EXPECT_TRUE(GameUtility::SafeClearDir(P("new/folder")));
    EXPECT_TRUE(fs::is_directory(P("new/folder")));
    EXPECT_TRUE(GameUtility::SafeClearDir(""));
    EXPECT_TRUE(Errors().empty());

    Put("plain", "x");
    EXPECT_FALSE(GameUtility::SafeClearDir(P("plain/sub")));
    // The file system refuses deletions here even to the super-user.
    EXPECT_FALSE(GameUtility::SafeClearDir("/proc/self/fdinfo"));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("SafeClearDir failed! path = " + P("plain/sub") + " with err = ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("SafeClearDir failed! path = /proc/self/fdinfo with err = ", 0), 0u);
}

TEST_F(GameUtilityTest, SafeDeleteDir) {
    Put("d/e/b.txt", "b");
    EXPECT_TRUE(GameUtility::SafeDeleteDir(P("d")));
    EXPECT_FALSE(fs::exists(P("d")));
    // Nothing to delete is success, whether the path is missing, empty or, as below, a plain file,
    // which is left untouched.
    EXPECT_TRUE(GameUtility::SafeDeleteDir(P("missing")));
    EXPECT_TRUE(GameUtility::SafeDeleteDir(""));
    Put("plain", "x");
    EXPECT_TRUE(GameUtility::SafeDeleteDir(P("plain")));  // not a folder: nothing to delete
    EXPECT_EQ(Slurp(P("plain")), "x");
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(GameUtility::SafeDeleteDir("/proc/self/fdinfo"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("SafeDeleteDir failed! path = /proc/self/fdinfo with err: ", 0), 0u);
}

}  // namespace
