// What a hostile or broken update server, a crash and a full slot list can do to the updaters, and what
// holds: bodies bounded by the resource map, leftovers of a killed run swept, version text checked, retries
// spaced on game time, a file that keeps failing giving its slot away, records written only once durable.
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <thread>

#include "engine/app/player_prefs.h"
#include "engine/frame/time.h"
#include "integration/update_fixture.h"
#include "update/content_check.h"
#include "update/language_manager.h"
#include "update/update_download.h"
#include "update/update_files.h"

namespace mrv::test {
namespace {

namespace fs = std::filesystem;

// Every test here gets the embedded server, because the bodies and faults are changed while the
// updater runs. The files are published first, so that the map lists their true sizes and MD5s,
// and only then spoiled on the server. Time passes through world->RunUntil and RunFrames, which
// step the engine, while the records, dialogs and log kept by the base fixture are what the tests
// check.
class UpdateBounds : public UpdateFixture {
  protected:
    void SetUp() override { SetUpWith(ServerKind::Embedded); }
    ContentServer& srv() { return *server->embedded(); }
    // Compares bare file names, so a listed name is accepted in any subfolder, and folders
    // themselves are skipped. When the root cannot be opened, ec is set, the loop body does not
    // run and the answer is true.
    bool NothingBesides(const std::vector<std::string>& names) {
        std::error_code ec;  // no download root: nothing was written
        for (auto it = fs::recursive_directory_iterator(DownloadRoot(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto& e = *it;
            if (!e.is_regular_file()) continue;
            std::string n = e.path().filename().string();
            if (std::find(names.begin(), names.end(), n) == names.end()) return false;
        }
        return true;
    }
    size_t LoggedBytes() const {
        size_t n = 0;
        for (const auto& l : log) n += l.size();
        return n;
    }
};

TEST_F(UpdateBounds, BodyLargerThanItsListedSizeIsRefusedAtOnceByBothUpdaters) {
    Files files = {{"fore.assetbundle", std::string(1000, 'f')},
                   {"back.assetbundle", std::string(1200, 'b')}};
    // The third argument puts back.assetbundle in the background set, so the foreground updater
    // meets only the 1000-byte limit and the background one the 1200-byte limit.
    Publish("1.0.1", files, {"back.assetbundle"});
    // The server now answers with far more than the map lists.
    WriteFile(ServerFile("1.0.1", "fore.assetbundle"), std::string(8 << 20, 'x'));
    WriteFile(ServerFile("1.0.1", "back.assetbundle"), std::string(8 << 20, 'x'));
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(world->RunUntil([&] { return u->errorCode == UpdateErrorCode::DOWNLOAD_FAILED; }, 600));
    EXPECT_TRUE(Logged("larger than the 1000 bytes allowed"));
    EXPECT_TRUE(NothingBesides({})) << "nothing of the oversized body stays on disk";
    // With the listed body back on the server, the same updater recovers by its own retry; no new
    // check is started.
    WriteFile(ServerFile("1.0.1", "fore.assetbundle"), files.at("fore.assetbundle"));
    ASSERT_TRUE(RunUntilFinishedOrDialogs(3, 3000));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(ReadDownloaded("fore.assetbundle"), files.at("fore.assetbundle"));

    engine::PlayerPrefs::SetInt("backgroundDownloaded", 0);
    auto bg = MakeBackgroundUpdater();
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    ASSERT_TRUE(world->RunUntil([&] { return bg->errorCode == UpdateErrorCode::DOWNLOAD_FAILED; }, 600));
    EXPECT_TRUE(Logged("larger than the 1200 bytes allowed"));
    // What remains is the foreground's file and its two records. A back.assetbundle, whole or
    // partial, would make this false.
    EXPECT_TRUE(NothingBesides({"fore.assetbundle", "res_map.txt", "res_version_mrv_h.bytes"}));
}

TEST_F(UpdateBounds, LeftoversOfAKilledRunAreSweptAtStart) {
    const std::string root = DownloadRoot();
    // A process number that is not running: the highest allowed is far below it.
    const std::string dead = ".x.assetbundle.tmp-2147483646-3";
    // This test's own process is running, so a temporary with its number must count as belonging
    // to a live writer.
    const std::string own = ".y.assetbundle.tmp-" + std::to_string(::getpid()) + "-1";
    for (const std::string& n :
         {std::string("a.assetbundle.mrvpart"), std::string("sub/b.assetbundle.mrvpart"), dead,
          std::string("sub/") + dead, own, std::string("keep.assetbundle"), std::string(".hidden")})
        WriteFile(root + "/" + n, "left");
    // This one lies beside the record in the data root, outside the download root, so the sweep
    // has to cover both places.
    WriteFile(dataRoot + "/" + std::string(".load_localversion_map.txt.tmp-2147483646-1"), "left");
    // Making the updater is enough to trigger the sweep; no check is started in this test.
    auto u = MakeUpdater("1.0.1");
    EXPECT_FALSE(fs::exists(root + "/a.assetbundle.mrvpart"));
    EXPECT_FALSE(fs::exists(root + "/sub/b.assetbundle.mrvpart"));
    EXPECT_FALSE(fs::exists(root + "/" + dead));
    EXPECT_FALSE(fs::exists(root + "/sub/" + dead));
    EXPECT_FALSE(fs::exists(dataRoot + "/.load_localversion_map.txt.tmp-2147483646-1"));
    EXPECT_TRUE(fs::exists(root + "/" + own)) << "a temporary of a live writer stays";
    EXPECT_TRUE(fs::exists(root + "/keep.assetbundle"));
    EXPECT_TRUE(fs::exists(root + "/.hidden"));
}

TEST_F(UpdateBounds, VersionTextIsTrimmedAndCheckedAndItsAttemptsAreSpacedOnGameTime) {
    struct Case {
        std::string served;
        std::string version;  // "" = refused
    };
    // The byte order mark, blanks and line ends around the text go, but a line break inside it is
    // a reason to refuse. The binary case gives its length explicitly, because otherwise the
    // string would end before its zero byte.
    const std::vector<Case> cases = {{"1.0.1\r\n", "1.0.1"},
                                     {"\xEF\xBB\xBF 2.3.4.beta \n", "2.3.4.beta"},
                                     {"1.0", ""},
                                     {std::string("\x01\x02\xff\x00", 4), ""},
                                     {"1.0.1\nrm -rf", ""},
                                     {"1.x.1", ""},
                                     {std::string(300, '1'), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(LuaStringBody(c.served));
        EXPECT_EQ(IsVersionText(TrimVersionText(c.served)), !c.version.empty());
        if (!c.version.empty()) {
            EXPECT_EQ(std::string(TrimVersionText(c.served)), c.version);
        }
    }
    // A served text with a line end reaches the launcher trimmed.
    WriteFile(serverRoot + "/version.txt", "1.0.1\n");
    auto u = MakeUpdater("");
    u->GetTargetVersion("version.txt");
    ASSERT_TRUE(world->RunUntil(
        [&] { return lua->DoString("return #LauncherMain.versions")[0].As<int>() == 1; }, 600));
    EXPECT_EQ(lua->DoString("return LauncherMain.versions[1]")[0].As<std::string>(), "1.0.1");
    // Binary text: "bad version text", the network dialog, and attempts spaced out although every dialog
    // is answered at once; the repeated line is folded.
    WriteFile(serverRoot + "/bad.txt", std::string("\x01\x02\x03", 3));
    // Emptied so that the count of "bad version text" lines below covers this request alone.
    log.clear();
    u->GetTargetVersion("bad.txt");
    // Measured on the engine's clock, which the frames drive, so the test does not wait a real
    // minute.
    float t0 = engine::Time::time();
    world->RunUntil([&] { return engine::Time::time() - t0 >= 60.0f; }, 100000);
    int attempts = server->CountRequests("/bad.txt");
    EXPECT_GE(attempts, 3);
    // Between 3 and 10 attempts in 60 seconds means one every 6 to 20 seconds on average; 3600
    // would be 60 frames a second.
    EXPECT_LE(attempts, 10) << "one attempt per frame would be 3600";
    EXPECT_EQ(Dialog(DialogCount(), 2), LanguageManager::get("temp3"));
    int lines = 0;
    for (const auto& l : log) lines += l.find("bad version text") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // Still the one version from the first half: the refused text was not handed to Lua.
    EXPECT_EQ(lua->DoString("return #LauncherMain.versions")[0].As<int>(), 1);
}

TEST_F(UpdateBounds, FilesThatKeepFailingGiveTheirSlotsToTheRest) {
    Files files;
    for (int i = 0; i < 15; ++i)
        files["bad" + std::to_string(i) + ".assetbundle"] = std::string(100 + i, 'b');
    for (int i = 0; i < 30; ++i)
        files["good" + std::to_string(i) + ".assetbundle"] = std::string(200 + i, 'g');
    Publish("1.0.1", files);
    // No count is given, unlike the faults that are to pass after one request, so these files go
    // on failing for the whole test.
    for (int i = 0; i < 15; ++i)
        srv().SetFault("/v1.0.1/bad" + std::to_string(i) + ".assetbundle", ContentServer::Fault::NotFound);
    // The failing files come last in the map, so they are taken first.
    ResMap map;
    for (int i = 0; i < 30; ++i) {
        std::string n = "good" + std::to_string(i) + ".assetbundle";
        std::vector<uint8_t> b(files[n].begin(), files[n].end());
        map.Add(DownloadItem(n, Md5Hex(b), static_cast<int32_t>(b.size()), 0));
    }
    for (int i = 0; i < 15; ++i) {
        std::string n = "bad" + std::to_string(i) + ".assetbundle";
        std::vector<uint8_t> b(files[n].begin(), files[n].end());
        map.Add(DownloadItem(n, Md5Hex(b), static_cast<int32_t>(b.size()), 0));
    }
    // Replaces the map written by Publish with one in a chosen order. Sizes and MD5s are those of
    // the published files, so the good ones still pass their checks.
    WriteFile(ServerFile("1.0.1", "res_map.txt"), WriteResMap(map));
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    // Thirty is exactly the number of good files. If the fifteen bad ones kept the slots they take
    // first, this count would not be reached.
    ASSERT_TRUE(world->RunUntil([&] { return u->DownLoadedList.size() == 30; }, 20000));
    for (int i = 0; i < 30; ++i) {
        std::string n = "good" + std::to_string(i) + ".assetbundle";
        EXPECT_EQ(ReadDownloaded(n), files[n]);
    }
    // Dialog 1 is the update prompt, so the failure dialogs start at 2.
    for (int d = 2; d <= DialogCount(); ++d) EXPECT_EQ(Dialog(d, 2), LanguageManager::get("temp12"));
    // The rule behind it: the fifth failure in a row sends a file to the front of the list (taken last).
    std::vector<std::string> list = {"x", "y"};
    std::unordered_map<std::string, int> failures;
    // The updater takes files from the back, which pop_back stands for. From {x, y}, y is taken
    // and given back four times, and each time the list is {x, y} again, so y would be the next
    // one taken.
    for (int i = 1; i < kRetriesPerFile; ++i) {
        list.pop_back();
        GiveBack(list, failures, "y");
        EXPECT_EQ(list.back(), "y");
    }
    list.pop_back();
    GiveBack(list, failures, "y");
    // The fifth failure puts y in front of x: the list was {x} after the pop and is now {y, x}, so
    // x gets its turn first.
    EXPECT_EQ(list, (std::vector<std::string>{"y", "x"}));
}

TEST_F(UpdateBounds, AFileEntersTheRecordOnlyOnceItsBatchIsDurable) {
    Files files = {{"a.assetbundle", std::string(3000, 'a')}, {"b.assetbundle", std::string(5000, 'b')}};
    Publish("1.0.1", files);
    std::mutex lock;
    std::condition_variable cv;
    bool release = false;
    int syncs = 0;
    std::vector<std::string> synced;
    auto u = MakeUpdater("1.0.1");
    // Stands in for the flush to disk and blocks its caller until release is set. The frames go on
    // meanwhile, so the updater has to call it off the main thread; the mutex guards what both
    // sides touch.
    u->syncFiles = [&](const std::string&, const std::vector<std::string>& paths) {
        std::unique_lock l(lock);
        ++syncs;
        synced.insert(synced.end(), paths.begin(), paths.end());
        cv.notify_all();
        cv.wait(l, [&] { return release; });
        return 0;
    };
    u->StartCheckUpdate();
    // Both downloads are over and both files wait for their batch to become durable.
    ASSERT_TRUE(
        world->RunUntil([&] { return u->downloadingRequest.empty() && u->durablePending() == 2; }, 600));
    {
        // The hook runs on a thread that the frames do not drive, so its start is awaited in real
        // time, with a limit of 20 seconds.
        std::unique_lock l(lock);
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(20), [&] { return syncs >= 1; }));
    }
    // Gives the updater frames in which it could wrongly record the files while the flush is still
    // held.
    world->RunFrames(20);
    // In place, but neither recorded nor counted while their batch is not durable.
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), files.at("a.assetbundle"));
    EXPECT_EQ(u->ReadFromFile(), "");
    EXPECT_TRUE(u->DownLoadedList.empty());
    EXPECT_TRUE(Finished().empty());
    {
        // Set under the mutex, so that the hook cannot test the old value and then go to sleep
        // after the notification has passed.
        std::lock_guard l(lock);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(ReadRecordText(u->ReadFromFile()).size(), 2u);
    // Two paths in total, whether the files came in one batch or two: each was flushed once.
    EXPECT_EQ(synced.size(), 2u);
}

TEST_F(UpdateBounds, RefusedNamesAreReportedWithinABoundAndCutShort) {
    std::string text;
    // Each name climbs out of the folder with "../", so it is refused, and the names together come
    // to about 5 MB.
    for (int i = 0; i < 1000; ++i)
        text += "../" + std::to_string(i) + std::string(5000, 'a') + ",0123,10,0\n";
    WriteFile(ServerFile("1.0.1", "res_map.txt"), text);
    auto u = MakeUpdater("1.0.1");
    auto task = u->StartCoroutine(u->GetHostManifest("res_map.txt", true));
    ASSERT_TRUE(world->RunUntil([&] { return task->isDone(); }, 600));
    EXPECT_TRUE(Logged("more refused file names"));
    // Four whole names of 5000 characters would already pass the limit of 16384 bytes, so the
    // names must be both cut and limited in number.
    EXPECT_LT(LoggedBytes(), 16u * 1024) << "1000 names of 5 KB each are not repeated whole";
    // A full disk and an exhausted quota share one text; a read-only file system and a folder in
    // the file's place get the general one.
    EXPECT_EQ(WriteFailureKey(ENOSPC), std::string("temp11"));
    EXPECT_EQ(WriteFailureKey(EDQUOT), std::string("temp11"));
    EXPECT_EQ(WriteFailureKey(EROFS), std::string("temp10"));
    EXPECT_EQ(WriteFailureKey(EISDIR), std::string("temp10"));
}

}  // namespace
}  // namespace mrv::test
