// Installed bundle files that were damaged on disk (cut short, bytes changed): the load reports the file,
// and the file leaves the installed resource map and the download root, so the next update check fetches
// it again; a file that is as the map lists it stays, even when it does not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
#include "engine/app/application.h"
#include "engine/assets/text_asset.h"
#include "engine/bundle/hash128.h"
#include "manager_fixture.h"

using mrv::test::kA;
using mrv::test::ManagerTest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class InstalledDamageTest : public ManagerTest {
  protected:
    // The package holds version 1 of A; an update installed version 2 into the download root with a
    // resource map that lists it as published (MD5 and size of the scrambled file).
    void Install(const std::function<void(std::string&)>& damage, bool listAsDamaged = false) {
        mrv::test::WriteContent(*roots, "testpkg", {{kA, {{"Common/a.bytes", "version 1"}}, {}}});
        std::vector<uint8_t> v2 =
            mrv::test::MakeTextBundle({{"Assets/AssetsPackage/Common/a.bytes", "version 2"}});
        mrv::ScrambleBundleBytes(v2);
        std::string file(v2.begin(), v2.end());
        std::string published = file;
        damage(file);
        if (listAsDamaged) published = file;
        mrv::ResMap map;
        std::string error;
        ASSERT_TRUE(mrv::ReadResMap(ReadAll(roots->package + "/res_map.txt"), map, &error)) << error;
        mrv::ResMap installed;
        for (DownloadItem item : map) {
            if (item.name == Md5(kA)) {
                const std::vector<uint8_t> bytes(published.begin(), published.end());
                item = DownloadItem(item.name, engine::Hash128::Compute(bytes).ToString(),
                                    static_cast<int32_t>(bytes.size()), 0);
            }
            installed.Add(item);
        }
        roots->WriteDownload("res_map.txt", mrv::WriteResMap(installed));
        roots->WriteDownload(Md5(kA), file);
        Boot();
    }
    std::string LoadA() {
        std::string got = "<no callback>";
        auto loader =
            mgr().LoadAssetAsyncWithCallBack("Common/a.bytes", "", [&](const engine::Ref<engine::Object>& o) {
                auto t = o.As<engine::TextAsset>();
                got = t ? t->text() : "<none>";
            });
        EXPECT_TRUE(RunUntil([&] { return loader->IsDone() || mgr().HasAssetBundleFailed(Md5(kA)); }));
        if (loader->IsDone()) loader->Dispose();
        return got;
    }
    std::string InstalledFile() const { return roots->download + "/" + Md5(kA); }
    bool InstalledMapLists(const std::string& name) const {
        mrv::ResMap map;
        mrv::ReadResMap(ReadAll(roots->download + "/res_map.txt"), map);
        return map.ContainsKey(name);
    }
};

struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* why;
};

TEST_F(InstalledDamageTest, DamagedFileIsReportedAndLeavesTheInstalledContent) {
    const DamageCase cases[] = {
        {"cut short", [](std::string& f) { f.resize(f.size() / 2); }, "bytes, the resource map lists"},
        // What a power cut leaves: it was taken for a missing file and never reached the size check.
        {"empty", [](std::string& f) { f.clear(); }, "it holds 0 bytes, the resource map lists"},
        {"header bytes changed", [](std::string& f) { f[1] ^= 0x40; }, "its MD5 is"},
        // The same size and a bundle that still opens: the altered text was served.
        {"a byte of the text changed",
         [](std::string& f) {
             size_t at = f.find("version 2");
             ASSERT_NE(at, std::string::npos);
             f[at + 8] = '3';
         },
         "its MD5 is"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Install(c.damage);
        ASSERT_TRUE(mgr().local_res_map.ContainsKey(Md5(kA)));
        // The update that installed it left its record; a repair must take it out too.
        const std::string record = engine::Application::persistentDataPath() + "/load_localversion_map.txt";
        mrv::test::TempRoots::Write(record, "other,1|" + Md5(kA) + ",2|");
        // Until the next update fetches it again, the package's copy serves, in the same load.
        EXPECT_EQ(LoadA(), "version 1");
        EXPECT_TRUE(Logged("Installed bundle file " + InstalledFile() + " is damaged")) << c.name;
        EXPECT_TRUE(Logged(c.why));
        // Gone from the installed map (in memory and on disk), the record and the download root: the
        // updaters' comparison with the server's map now lists it for download.
        EXPECT_FALSE(mgr().local_res_map.ContainsKey(Md5(kA)));
        EXPECT_FALSE(InstalledMapLists(Md5(kA)));
        EXPECT_TRUE(InstalledMapLists(mgr().assetsPathMapping->AssetbundleName));  // the rest stays
        EXPECT_EQ(ReadAll(record), "other,1|");
        EXPECT_FALSE(std::filesystem::exists(InstalledFile()));
    }
}

TEST_F(InstalledDamageTest, SoundFileLoadsAndAFileAsPublishedStaysEvenWhenItDoesNotOpen) {
    Install([](std::string&) {});
    EXPECT_EQ(LoadA(), "version 2");
    EXPECT_TRUE(mgr().local_res_map.ContainsKey(Md5(kA)));
    // Its first read checked the MD5 and recorded the XXH3, in the host's own file.
    auto digest = mgr().installedDigests.Find(Md5(kA));
    ASSERT_TRUE(digest);
    EXPECT_EQ(digest->md5, mgr().local_res_map.Find(Md5(kA))->md5);
    EXPECT_NE(ReadAll(roots->download + "/installed_digests.txt").find(Md5(kA) + " " + digest->md5),
              std::string::npos);

    TearDown();
    SetUp();
    // Published broken: the map's digest is that of the broken bytes. Not damage, so nothing is removed.
    Install([](std::string& f) { f[1] ^= 0x40; }, true);
    LoadA();
    EXPECT_TRUE(Logged("could not be opened"));
    EXPECT_FALSE(Logged("is damaged"));
    EXPECT_TRUE(mgr().local_res_map.ContainsKey(Md5(kA)));
    EXPECT_TRUE(std::filesystem::exists(InstalledFile()));
}

TEST_F(InstalledDamageTest, LaterReadsCheckTheRecordedDigest) {
    Install([](std::string&) {});
    EXPECT_EQ(LoadA(), "version 2");
    ASSERT_TRUE(mgr().installedDigests.Find(Md5(kA)));
    // Changed on disk after its first read, with the same size: the next start checks it by the XXH3
    // recorded at that read (not by MD5 again) and repairs it.
    std::string file = ReadAll(InstalledFile());
    size_t at = file.find("version 2");
    ASSERT_NE(at, std::string::npos);
    file[at + 8] = '4';
    roots->WriteDownload(Md5(kA), file);
    world.reset();
    world = std::make_unique<engine::World>();
    pollHook = world->AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
    Boot();
    EXPECT_EQ(LoadA(), "version 1");
    EXPECT_TRUE(Logged("was recorded when it was installed"));
    EXPECT_FALSE(mgr().local_res_map.ContainsKey(Md5(kA)));
    EXPECT_FALSE(mgr().installedDigests.Find(Md5(kA)));
    EXPECT_FALSE(std::filesystem::exists(InstalledFile()));
}

}  // namespace
