// Installed bundle files that were damaged on disk (cut short, bytes changed): the load reports the file,
// and the file leaves the installed resource map and the download root, so the next update check fetches
// it again; a file that is as the map lists it stays, even when it does not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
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
            mgr().LoadAssetAsyncWithCallBack("Common/a.bytes", "", [&](engine::Ref<engine::Object> o) {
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
        {"header bytes changed", [](std::string& f) { f[1] ^= 0x40; }, "its MD5 is"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Install(c.damage);
        ASSERT_TRUE(mgr().local_res_map.ContainsKey(Md5(kA)));
        LoadA();
        EXPECT_TRUE(Logged("Installed bundle file " + InstalledFile() + " is damaged")) << c.name;
        EXPECT_TRUE(Logged(c.why));
        EXPECT_FALSE(mgr().IsAssetBundleLoaded(Md5(kA)));
        // Gone from the installed map (in memory and on disk) and from the download root: the updaters'
        // comparison with the server's map now lists it for download.
        EXPECT_FALSE(mgr().local_res_map.ContainsKey(Md5(kA)));
        EXPECT_FALSE(InstalledMapLists(Md5(kA)));
        EXPECT_TRUE(InstalledMapLists(mgr().assetsPathMapping->AssetbundleName));  // the rest stays
        EXPECT_FALSE(std::filesystem::exists(InstalledFile()));
        // Until then the package's copy serves.
        EXPECT_EQ(LoadA(), "version 1");
    }
}

TEST_F(InstalledDamageTest, SoundFileLoadsAndAFileAsPublishedStaysEvenWhenItDoesNotOpen) {
    Install([](std::string&) {});
    EXPECT_EQ(LoadA(), "version 2");
    EXPECT_TRUE(mgr().local_res_map.ContainsKey(Md5(kA)));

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

}  // namespace
