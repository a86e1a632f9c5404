// The launcher's two restarts (wipe the downloaded content / back to login) and the size list.
#include <filesystem>

#include "engine/app/player_prefs.h"
#include "integration/update_fixture.h"
#include "update/update_files.h"

namespace mrv::test {
namespace {

// Runs against the embedded server alone, since both restarts and the size list are client
// behaviour that does not depend on which server answers.
class UpdateRestart : public UpdateFixture {
  protected:
    void SetUp() override { SetUpWith(ServerKind::Embedded); }

    // Replaces the two host hooks with ones that only write to `events`. The cleanup hook gives up
    // one frame between its two entries, so a restart that did not wait for it would land between
    // "cleanup start" and "cleanup end".
    engine::Ref<AssetbundleUpdater> Updater() {
        auto u = MakeUpdater("1.0.1");
        u->host.cleanup = [this]() -> engine::Task {
            events.push_back("cleanup start");
            co_await engine::NextFrame{};
            events.push_back("cleanup end");
        };
        u->host.restart = [this] { events.push_back("restart"); };
        // Without an entry in the record, the later checks that ReadFromFile() returns "" would
        // hold even if nothing had emptied it.
        u->WriteString(RecordEntry("a.assetbundle", "x"));
        return u;
    }
    std::vector<std::string> events;
};

TEST_F(UpdateRestart, ClearAssetBundlesWipesTheDownloadsThenRestarts) {
    Install({{"a.assetbundle", "aaa"}});
    // Starts at 0 so that the 1 read at the end can only come from the wipe.
    engine::PlayerPrefs::SetInt("backgroundDownloaded", 0);
    auto u = Updater();
    u->clearAssetBundles();
    ASSERT_TRUE(world->RunUntil([&] { return events.size() == 3; }, 30));
    EXPECT_EQ(events, (std::vector<std::string>{"cleanup start", "cleanup end", "restart"}));
    EXPECT_FALSE(std::filesystem::exists(DownloadRoot()));
    EXPECT_EQ(u->ReadFromFile(), "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("backgroundDownloaded"), 1);
}

TEST_F(UpdateRestart, OnLoadLoginKeepsTheDownloadsAndEmptiesTheRecord) {
    Install({{"a.assetbundle", "aaa"}});
    auto u = Updater();
    u->OnLoadLogin();
    ASSERT_TRUE(world->RunUntil([&] { return events.size() == 3; }, 30));
    EXPECT_EQ(events.back(), "restart");
    EXPECT_TRUE(Logged("重启场景成功"));
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), "aaa");
    EXPECT_EQ(u->ReadFromFile(), "");
}

TEST_F(UpdateRestart, SizeListTotalsTheListedFiles) {
    Publish("1.0.1", {{"a.assetbundle", "a"}});
    // Mixes CRLF and LF endings with two lines that must not count: "bad" has no comma and is
    // logged, "../x" stays out of `lookup`. The total is 10 + 32 = 42, and c.assetbundle, needed
    // but not listed, adds nothing.
    WriteFile(ServerFile("1.0.1", "assetbundls_size.bytes"),
              "a.assetbundle,10\r\nb.assetbundle,32\nbad\n../x,9\n");
    auto u = MakeUpdater("1.0.1");
    u->needDownloadList = {"a.assetbundle", "b.assetbundle", "c.assetbundle"};
    auto task = u->StartCoroutine(u->GetDownloadAssetBundlesSize());
    ASSERT_TRUE(world->RunUntil([&] { return task->isDone(); }, 300));
    EXPECT_EQ(u->downloadSize, 42);
    EXPECT_TRUE(Logged("no assetbundle size info : c.assetbundle"));
    EXPECT_TRUE(Logged("line split err : bad"));
    EXPECT_EQ(u->lookup.count("../x"), 0u);
}

}  // namespace
}  // namespace mrv::test
