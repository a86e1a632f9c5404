// Faults of the embedded server and of the disk: a connection dropped mid-body, a stalled transfer (the
// 20-second rule on the virtual clock), a folder where a file must go; the target-version and URL-list
// steps; progress texts.
#include <cstring>
#include <filesystem>

#include "assetbundles/installed_file_check.h"
#include "core/build_settings.h"
#include "core/setting.h"
#include "engine/frame/time.h"
#include "integration/update_fixture.h"
#include "update/language_manager.h"

namespace mrv::test {
namespace {

// b.assetbundle is the file the tests break; a.assetbundle stays healthy, so a test can show that
// one failing file does not hold back the other.
const Files kFiles = {{"a.assetbundle", std::string(4096, 'a')}, {"b.assetbundle", std::string(9000, 'b')}};

class UpdateFaults : public UpdateFixture {
  protected:
    // The base SetUp calls GetParam(), which works only in TEST_P tests. These are TEST_F tests,
    // so the server kind has to be fixed here.
    void SetUp() override { SetUpWith(ServerKind::Embedded); }
    ContentServer& srv() { return *server->embedded(); }
};

TEST_F(UpdateFaults, ConnectionDroppedMidBodyIsRetriedAndNeverInstalledTorn) {
    Publish("1.0.1", kFiles);
    // The count of 1 limits the fault to one request, so the next pass gets the whole body.
    srv().SetFault("/v1.0.1/b.assetbundle", ContentServer::Fault::DropMidBody, 1);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    // The one dialog is the download prompt: the retry happens without asking the player.
    // errorCode still holds the cause of the failed pass after the update has succeeded.
    EXPECT_EQ(DialogCount(), 1);
    EXPECT_EQ(u->errorCode, UpdateErrorCode::DOWNLOAD_FAILED);
    EXPECT_EQ(server->AwaitRequests("/v1.0.1/b.assetbundle", 2), 2);
    EXPECT_EQ(ReadDownloaded("b.assetbundle"), kFiles.at("b.assetbundle"));
}

// The host finds a file this update installed damaged as it reads it, between two passes: the repair takes
// it out of the record, and the update must not list it as installed when it finishes; the next check
// fetches it.
TEST_F(UpdateFaults, AFileRepairedMidUpdateIsLeftOutAndFetchedAtTheNextCheck) {
    Publish("1.0.1", kFiles);
    srv().SetFault("/v1.0.1/b.assetbundle", ContentServer::Fault::NotFound, 1);  // so there is a second pass
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(world->RunUntil([&] { return u->retry >= 1; }, 3000));
    ASSERT_NE(u->ReadFromFile().find("a.assetbundle,"), std::string::npos);
    ResMap installedNow;
    InstalledDigests digests;
    ForgetDamagedFile(installedNow, digests, "a.assetbundle", DownloadRoot() + "/a.assetbundle",
                      "changed on disk");
    EXPECT_EQ(u->ReadFromFile().find("a.assetbundle"), std::string::npos);
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    ResMap written;
    ASSERT_TRUE(ReadResMap(ReadDownloaded("res_map.txt"), written));
    EXPECT_FALSE(written.ContainsKey("a.assetbundle"));
    EXPECT_TRUE(written.ContainsKey("b.assetbundle"));
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), "<missing>");

    // The next start's check: the record, the installed map and the files agree that a is missing.
    localMap.Clear();
    ASSERT_TRUE(ReadResMap(ReadDownloaded("res_map.txt"), localMap));
    lua->DoString("LauncherMain.finished = nil");
    auto next = MakeUpdater("1.0.1");
    next->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(3));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(server->AwaitRequests("/v1.0.1/a.assetbundle", 2), 2);
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), kFiles.at("a.assetbundle"));
    written.Clear();
    ASSERT_TRUE(ReadResMap(ReadDownloaded("res_map.txt"), written));
    EXPECT_TRUE(written.ContainsKey("a.assetbundle"));
}

TEST_F(UpdateFaults, StalledTransferTimesOutOnEngineTime) {
    Publish("1.0.1", kFiles);
    srv().SetFault("/v1.0.1/b.assetbundle", ContentServer::Fault::Stall, 1);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    // Time is taken only once downloading has begun, so fetching the map and the prompt do not
    // count towards the measured stall.
    ASSERT_TRUE(world->RunUntil([&] { return u->isDownloading; }, 600));
    float started = engine::Time::time();
    // At 60 frames per virtual second, 3000 frames are 50 seconds, well beyond the 20-second
    // limit.
    ASSERT_TRUE(world->RunUntil([&] { return u->errorCode == UpdateErrorCode::TIME_OUT; }, 3000));
    EXPECT_GT(engine::Time::time() - started, u->Time_OUT);
    EXPECT_LT(engine::Time::time() - started, u->Time_OUT + 2);
    // Checked in the frame the timeout shows up, before another pass can bring the file in.
    EXPECT_EQ(ReadDownloaded("b.assetbundle"), "<missing>");
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(ReadDownloaded("b.assetbundle"), kFiles.at("b.assetbundle"));
}

TEST_F(UpdateFaults, ProgressAndStatusText) {
    // Two files of exactly 1 MiB keep the expected figures round: 1.5 of 2 MiB is 0.75, which a
    // float holds exactly.
    Files files = {{"a.assetbundle", std::string(1 << 20, 'a')},
                   {"b.assetbundle", std::string(1 << 20, 'b')}};
    Publish("1.0.1", files);
    srv().SetFault("/v1.0.1/b.assetbundle", ContentServer::Fault::Stall, 1);
    auto u = MakeUpdater("1.0.1");
    std::string text;
    float progress = 0;
    u->SetDeleSetText([&](const std::string& t) { text = t; });
    u->SetDeleSetPrg([&](float p) { progress = p; });
    u->StartCheckUpdate();
    // One file in, the other stuck half-way: (1024 + 512) KiB of 2048.
    ASSERT_TRUE(world->RunUntil([&] { return u->DownLoadedList.size() == 1 && progress >= 0.75f; }, 1000));
    EXPECT_FLOAT_EQ(progress, 0.75f);
    EXPECT_EQ(text, LanguageManager::get("temp16") + "75%(1.50M/2.00M)     " +
                        LanguageManager::get("temp17") + "(1/2)");
    // The second transfer is still held here, so it is let go before TearDown destroys the server.
    srv().ReleaseStalls();
}

// The launcher hears of a text or a progress value only when it changed, and the progress never goes back
// within a pass: a stalled download that fails keeps its part of the figure until the next pass starts.
TEST_F(UpdateFaults, ProgressGoesBackOnlyWhenAPassRestarts) {
    Files files = {{"a.assetbundle", std::string(1 << 20, 'a')},
                   {"b.assetbundle", std::string(1 << 20, 'b')}};
    Publish("1.0.1", files);
    srv().SetFault("/v1.0.1/b.assetbundle", ContentServer::Fault::Stall, 1);
    auto u = MakeUpdater("1.0.1");
    std::vector<std::string> texts;
    std::vector<std::pair<int, float>> progress;  // the pass (retries so far) and the value
    u->SetDeleSetText([&](const std::string& t) { texts.push_back(t); });
    u->SetDeleSetPrg([&](float p) { progress.emplace_back(u->retry, p); });
    u->StartCheckUpdate();
    ASSERT_TRUE(world->RunUntil([&] { return u->errorCode == UpdateErrorCode::TIME_OUT; }, 3000));
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i], texts[i - 1]) << i;
    bool wentBack = false;
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_NE(progress[i], progress[i - 1]) << i;
        if (progress[i].second >= progress[i - 1].second) continue;
        EXPECT_GT(progress[i].first, progress[i - 1].first) << "went back within a pass at " << i;
        wentBack = true;
    }
    EXPECT_TRUE(wentBack);  // the second pass starts from the one finished file
}

TEST_F(UpdateFaults, FolderStandingWhereTheFileMustGo) {
    Publish("1.0.1", kFiles);
    std::filesystem::create_directories(DownloadRoot() + "/b.assetbundle/inside");
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    ASSERT_EQ(DialogCount(), 2);
    // Not a full disk: the general failure text with the real cause (it said "ErrorCode 0"), and the log
    // names the path and the cause.
    EXPECT_EQ(Dialog(2, 2), "游戏更新失败，ErrorCode " + std::to_string(u->writeErrno) + " (" +
                                std::strerror(u->writeErrno) + ")");
    EXPECT_EQ(u->errorCode, UpdateErrorCode::WRITE_FAILED);
    EXPECT_NE(u->writeErrno, 0);
    EXPECT_TRUE(Logged("cannot write " + DownloadRoot() + "/b.assetbundle: "));
    EXPECT_TRUE(Logged("(errno " + std::to_string(u->writeErrno) + ")"));
    EXPECT_TRUE(std::filesystem::is_directory(DownloadRoot() + "/b.assetbundle/inside"));
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), kFiles.at("a.assetbundle"));
}

TEST_F(UpdateFaults, TargetVersionRetriesAfterTheDialogAndReachesLuaUnchanged) {
    // The quote, backslash and apostrophe would end or change a Lua string literal, so the version
    // arrives intact only if it is passed as a value and not pasted into source text.
    const std::string version = "1.0.1.\"x\\'y";
    srv().SetFault("/version.txt", ContentServer::Fault::NotFound, 1);
    WriteFile(serverRoot + "/version.txt", version);
    auto u = MakeUpdater("");
    // With hold set, ShowCheck records the dialog but leaves its global nil, so the updater has to
    // wait.
    lua->DoString("LauncherMain.hold = true");
    u->GetTargetVersion("version.txt");
    ASSERT_TRUE(world->RunUntil([&] { return DialogCount() == 1; }, 600));
    EXPECT_EQ(Dialog(1, 2), LanguageManager::get("temp3"));
    world->RunFrames(30);  // no answer, no retry
    EXPECT_EQ(server->AwaitRequests("/version.txt", 1), 1);
    // Plays the player's answer by setting the global that the held dialog left nil.
    lua->DoString("LauncherMain.IEnumerator = true");
    ASSERT_TRUE(world->RunUntil(
        [&] { return lua->DoString("return #LauncherMain.versions")[0].As<int>() == 1; }, 600));
    EXPECT_EQ(lua->DoString("return LauncherMain.versions[1]")[0].As<std::string>(), version);
    EXPECT_EQ(u->serverResVersion(), version);
}

TEST_F(UpdateFaults, UrlListTimeOutCountsAsNoAnswerAndRetries) {
    BuildSettings::Set("update_scheme", "http");
    BuildSettings::Set("update_host", "127.0.0.1:" + std::to_string(srv().port()));
    std::string path = Setting::START_UP_URL().substr(Setting::START_UP_URL().find('/', 7));
    srv().SetPostBody(
        path, R"({"serverlist":"http://list","verifying":"http://login","res_version":"1.0.9","res":"1"})");
    srv().SetFault(path, ContentServer::Fault::Stall, 1);
    auto u = MakeUpdater("1.0.1");
    auto task = u->StartCoroutine(u->GetUrlList());
    float started = engine::Time::time();
    ASSERT_TRUE(world->RunUntil([&] { return task->isDone(); }, 2000));
    // Only the first request stalls, so at least one full 10-second wait must have passed before
    // the answer was taken.
    EXPECT_GE(engine::Time::time() - started, 10.0f);
    // The stalled first answer is logged only once the server lets it go; the second one came back.
    EXPECT_EQ(server->AwaitRequests("POST " + path, 1), 1);
    EXPECT_EQ(Setting::SERVER_LIST_URL, "http://list");
    EXPECT_EQ(Setting::LOGIN_URL, "http://login");
    EXPECT_EQ(u->serverResVersion(), "1.0.9");
    EXPECT_TRUE(u->needResUpdate);
    EXPECT_FALSE(u->needFullPackage);
    // These strings are process-wide and TearDown does not clear them, so they would leak into
    // later tests.
    Setting::SERVER_LIST_URL.clear();
    Setting::LOGIN_URL.clear();
}

}  // namespace
}  // namespace mrv::test
