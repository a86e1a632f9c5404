// The background set: skipped by the foreground check until it is complete, fetched by the background
// updater with its record in batches of 100, checked before it replaces anything, pausable.
#include <cmath>
#include <filesystem>

#include "engine/app/player_prefs.h"
#include "integration/update_fixture.h"
#include "update/update_files.h"

namespace mrv::test {
namespace {

// Checks how the foreground and the background updater share one published version. The tests
// publish one foreground file and n background files of 1500 + i bytes, let a foreground pass end,
// then start the background updater and step the world until a condition holds. The
// backgroundDownloaded pref links the two: it becomes 1 when the set is complete, after which the
// background updater refuses to start and the foreground takes the set's files into its own check.
// Until then, progress shows in the updater's lists and in its record.
Files BackgroundContent(int n) {
    Files f = {{"fore.assetbundle", std::string(2000, 'f')}};
    for (int i = 0; i < n; ++i) f["bg" + std::to_string(i) + ".assetbundle"] = std::string(1500 + i, 'g');
    return f;
}
std::vector<std::string> BackgroundNames(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("bg" + std::to_string(i) + ".assetbundle");
    return v;
}

class UpdateBackground : public UpdateFixture {
  protected:
    bool NoPartFiles() const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(DownloadRoot()))
            if (e.is_regular_file() && e.path().string().find(".mrvpart") != std::string::npos) return false;
        return true;
    }
};

TEST_P(UpdateBackground, ForegroundSkipsTheSetAndTheBackgroundUpdaterFetchesIt) {
    Files files = BackgroundContent(5);
    Publish("1.0.1", files, BackgroundNames(5));
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    // This text occurs in the paths of the background files and not in that of fore.assetbundle,
    // so one count covers the set.
    EXPECT_EQ(server->CountRequests("/bg"), 0);
    EXPECT_EQ(ReadDownloaded("fore.assetbundle"), files.at("fore.assetbundle"));

    auto bg = MakeBackgroundUpdater();
    bg->ChangLoadNum(3);
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    EXPECT_FALSE(bg->StartCheckBackgroundUpdate("1.0.1"));  // already running
    ASSERT_TRUE(
        world->RunUntil([&] { return engine::PlayerPrefs::GetInt("backgroundDownloaded") == 1; }, 3000));
    for (const auto& n : BackgroundNames(5)) EXPECT_EQ(ReadDownloaded(n), files.at(n)) << n;
    EXPECT_EQ(lua->DoString("return LauncherMain.background")[0].As<std::string>(), "done");
    // The record only serves an unfinished set; it reads back empty once the set is complete.
    EXPECT_EQ(bg->ReadFromFile(), "");
    EXPECT_TRUE(NoPartFiles());
    EXPECT_FALSE(bg->StartCheckBackgroundUpdate("1.0.1"));  // the mark is set

    // With the mark set the foreground treats the set like any other file.
    std::filesystem::remove(DownloadRoot() + "/bg0.assetbundle");
    // The local map is rebuilt to match the deleted file. With bg0 as the only difference from the
    // host map, the second pass has a total of 1.
    localMap.Clear();
    for (const auto& item : hostMap)
        if (item.name != "bg0.assetbundle") localMap.Add(item);
    // The flag still holds the first pass's result, which would end the next wait at once.
    lua->DoString("LauncherMain.finished = nil");
    auto again = MakeUpdater("1.0.1");
    again->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(3));
    EXPECT_EQ(again->totalFileNum, 1);
    EXPECT_EQ(ReadDownloaded("bg0.assetbundle"), files.at("bg0.assetbundle"));
}

TEST_P(UpdateBackground, ChangedFileNeverReplacesTheInstalledCopy) {
    Files files = BackgroundContent(3);
    Install({{"bg1.assetbundle", "old copy"}});
    Publish("1.0.1", files, BackgroundNames(3));
    // Written after Publish, so the map keeps the hash of the real content. The listed size is
    // 1500 + 1 = 1501, so a size check alone would let this body through.
    WriteFile(ServerFile("1.0.1", "bg1.assetbundle"), std::string(1501, 'X'));  // same size, other bytes
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    auto bg = MakeBackgroundUpdater();
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    // Four requests for one file show that failed attempts were followed by new ones, so the old
    // copy has survived several bad bodies.
    ASSERT_TRUE(world->RunUntil([&] { return server->CountRequests("/bg1.assetbundle") >= 4; }, 3000));
    EXPECT_EQ(bg->errorCode, UpdateErrorCode::DOWNLOAD_FAILED);
    EXPECT_EQ(ReadDownloaded("bg1.assetbundle"), "old copy");
    // One failing file doesn't hold back the others, but it does keep the mark from being set.
    EXPECT_EQ(ReadDownloaded("bg0.assetbundle"), files.at("bg0.assetbundle"));
    EXPECT_NE(engine::PlayerPrefs::GetInt("backgroundDownloaded"), 1);
    // Once the server is right again the retries bring the file in and no streamed leftovers remain.
    WriteFile(ServerFile("1.0.1", "bg1.assetbundle"), files.at("bg1.assetbundle"));
    ASSERT_TRUE(
        world->RunUntil([&] { return engine::PlayerPrefs::GetInt("backgroundDownloaded") == 1; }, 3000));
    EXPECT_EQ(ReadDownloaded("bg1.assetbundle"), files.at("bg1.assetbundle"));
    EXPECT_TRUE(NoPartFiles());
}

// The generated names become part of the test names, so KindName has to give distinct texts that
// are valid there.
INSTANTIATE_TEST_SUITE_P(Servers, UpdateBackground,
                         ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         [](const auto& i) { return std::string(KindName(i.param)); });

class UpdateBackgroundEmbedded : public UpdateFixture {
  protected:
    void SetUp() override { SetUpWith(ServerKind::Embedded); }
};

TEST_F(UpdateBackgroundEmbedded, RecordIsWrittenInBatchesOfAHundred) {
    Files files = BackgroundContent(151);
    Publish("1.0.1", files, BackgroundNames(151));
    // With bg0 failing, 150 of 151 files can finish. The set stays incomplete, so the record is
    // still there to be read.
    server->embedded()->SetFault("/v1.0.1/bg0.assetbundle", ContentServer::Fault::NotFound);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    auto bg = MakeBackgroundUpdater();
    bg->ChangLoadNum(15);
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    ASSERT_TRUE(world->RunUntil([&] { return bg->DownLoadedList.size() == 150; }, 6000));
    // 150 finished files make one full batch of 100 in the record and 50 that still wait for the
    // next batch.
    EXPECT_EQ(ReadRecordText(bg->ReadFromFile()).size(), 100u);
    EXPECT_EQ(bg->curLoadCount, 50);
    // Progress counts whole KiB per finished file (1 each here) against the exact total.
    float total = 0;
    for (const auto& [name, bytes] : files)
        if (name != "fore.assetbundle") total += static_cast<float>(bytes.size());
    total /= 1024;
    world->RunFrames(31);
    // The sizes run from 1500 to 1650 bytes, 237825 in all or about 232.25 KiB, so 150 / 232.25 *
    // 100 is about 64.6 and the floor gives 64.
    EXPECT_EQ(bg->percent, std::floor(150.0f / total * 100));
}

TEST_F(UpdateBackgroundEmbedded, PauseStopsNewDownloadsUntilResume) {
    Files files = BackgroundContent(20);
    Publish("1.0.1", files, BackgroundNames(20));
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    auto bg = MakeBackgroundUpdater();
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    // The file taken last answers half its body and waits: under load the others may all be fetched before
    // the first is reported durable, and the set must still be unfinished at the pause.
    ASSERT_FALSE(bg->needDownloadList.empty());
    server->embedded()->SetFault("/v1.0.1/" + bg->needDownloadList.front(), ContentServer::Fault::Pause, 1);
    ASSERT_TRUE(world->RunUntil([&] { return bg->DownLoadedList.size() >= 2; }, 3000));
    bg->pause();
    // Transfers already started may reach the server; nothing new starts. A file may have been asked for
    // twice before the pause (a stalled transfer under load is retried), and the server logs a request only
    // after its answer went out: wait for the lines of the files the updater has in full.
    size_t left = bg->needDownloadList.size();
    server->AwaitRequests("/bg", static_cast<int>(bg->DownLoadedList.size() + bg->durablePending()));
    int asked = server->CountRequests("/bg") + static_cast<int>(bg->downloadingRequest.size());
    world->RunFrames(60);
    EXPECT_EQ(bg->needDownloadList.size(), left);
    EXPECT_LE(server->CountRequests("/bg"), asked);
    EXPECT_NE(engine::PlayerPrefs::GetInt("backgroundDownloaded"), 1);
    server->embedded()->ReleaseStalls();
    bg->resume();
    ASSERT_TRUE(
        world->RunUntil([&] { return engine::PlayerPrefs::GetInt("backgroundDownloaded") == 1; }, 3000));
    EXPECT_EQ(bg->DownLoadedList.size(), 20u);
}

// A pass that ended with a failure waits before the next one; a pause in that wait holds the next pass.
TEST_F(UpdateBackgroundEmbedded, PauseHoldsThePassAfterAFailure) {
    Files files = BackgroundContent(3);
    Publish("1.0.1", files, BackgroundNames(3));
    server->embedded()->SetFault("/v1.0.1/bg0.assetbundle", ContentServer::Fault::NotFound, 1);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    auto bg = MakeBackgroundUpdater();
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    ASSERT_TRUE(
        world->RunUntil([&] { return server->CountRequests("/bg0") == 1 && !bg->IsDownloading; }, 3000));
    bg->pause();
    // The server logs a request after its answer: wait for the lines of the files fetched in full.
    const int asked = server->AwaitRequests("/bg", static_cast<int>(bg->DownLoadedList.size()) + 1);
    world->RunFrames(120);  // 2 s, past the wait before the second pass
    EXPECT_EQ(server->CountRequests("/bg"), asked);
    EXPECT_NE(engine::PlayerPrefs::GetInt("backgroundDownloaded"), 1);
    bg->resume();
    ASSERT_TRUE(
        world->RunUntil([&] { return engine::PlayerPrefs::GetInt("backgroundDownloaded") == 1; }, 3000));
    for (const auto& n : BackgroundNames(3)) EXPECT_EQ(ReadDownloaded(n), files.at(n)) << n;
}

}  // namespace
}  // namespace mrv::test
