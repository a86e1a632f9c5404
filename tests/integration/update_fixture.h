#pragma once
// A host on the virtual clock with a small Lua launcher (it records the updater's dialogs and answers them),
// a data folder and an update-server folder in a temp directory, and one of the two update servers.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/delta_catalogue.h"
#include "assetbundles/res_map.h"
#include "binding/lua_env.h"
#include "engine/scene/world.h"
#include "integration/update_servers.h"
#include "update/assetbundle_background_updater.h"
#include "update/assetbundle_updater.h"

namespace mrv::test {

using Files = std::map<std::string, std::string>;  // name -> bytes

class UpdateFixture : public ::testing::TestWithParam<ServerKind> {
  protected:
    void SetUp() override { SetUpWith(GetParam()); }
    void TearDown() override;
    void SetUpWith(ServerKind kind);

    // Writes the version folder (files, res_map.txt with their real MD5 and size, the version file).
    // `flags` gives flag 1 to the named files. With `sign`, res_map.txt.sig is written with the fixture key.
    ResMap Publish(const std::string& version, const Files& files,
                   const std::vector<std::string>& background = {}, bool sign = false);
    // The smaller forms of a published version against the versions published before it (as
    // `mrv pack --previous` makes them), with the catalogue signed by the fixture key (`sign` 1), by
    // another key (2) or not at all (0). Returns the catalogue.
    DeltaCatalogue PublishForms(const std::string& version, int sign = 0);
    // Installs files as a finished earlier update would have left them (download root + installed map).
    void Install(const Files& files);
    // The public key of the fixture's signing key (Base64), and a signature by another key.
    std::string PublicKey() const;
    std::vector<uint8_t> Sign(const std::vector<uint8_t>& data, bool otherKey = false) const;

    engine::Ref<AssetbundleUpdater> MakeUpdater(const std::string& version);
    engine::Ref<AssetbundleBackgroundUpdater> MakeBackgroundUpdater();
    UpdateHost Host();

    // Runs frames until the launcher was told the update finished, or `dialogs` dialogs were shown.
    bool RunUntilFinishedOrDialogs(int dialogs, int maxFrames = 6000);
    int DialogCount();
    std::string Dialog(int index, int field);  // 1-based index; fields 1..4: title, message, button, global
    std::string Finished();                    // "true", "false" or "" (not yet)

    // A host that its parent test kills: the child reads the parent's data folder, server address and
    // installed map from PREFIX_DATA, PREFIX_URL and PREFIX_LOCAL; false when this process is no such child.
    bool SetUpAsChild(const std::string& prefix);
    // The child's run: the update to 1.0.1 from the parent's installed map, until it is killed.
    void UpdateUntilKilled(const std::string& prefix);
    // Starts this test program running only `test`, as the child of this fixture's data folder and server
    // (with PREFIX_* set); -1 when it cannot start.
    pid_t SpawnChild(const std::string& test, const std::string& prefix);

    std::string DownloadRoot() const;
    std::string ServerFile(const std::string& version, const std::string& name) const;
    std::string ReadDownloaded(const std::string& name) const;  // "<missing>" when absent
    bool Logged(const std::string& part) const;
    void WriteFile(const std::string& path, const std::string& bytes) const;

    std::string tmp, serverRoot, dataRoot;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<binding::LuaEnv> lua;
    std::unique_ptr<UpdateServer> server;
    ResMap hostMap, localMap;
    DeltaCatalogue deltaCatalogue;
    std::vector<std::string> log;
    uint64_t logListener = 0;
    EVP_PKEY* key = nullptr;
    EVP_PKEY* otherKey = nullptr;
};

}  // namespace mrv::test
