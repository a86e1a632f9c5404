// The foreground updater against both servers: first start, update, nothing to update, and the failures
// that must leave the installed content as it was (missing file, changed or truncated file, malicious or
// unsigned resource map).
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/build_settings.h"
#include "engine/app/player_prefs.h"
#include "engine/base/string_format.h"
#include "integration/update_fixture.h"
#include "update/language_manager.h"

namespace mrv::test {
namespace {

std::string Blob(char c, size_t n) {
    return std::string(n, c);
}

const Files kV1 = {
    {"a.assetbundle", Blob('a', 3000)}, {"b.assetbundle", Blob('b', 5000)}, {"c.assetbundle", "ccc"}};
// Going from kV1 to kV2 should transfer b and d only, 47000 bytes in all.
const Files kV2 = {{"a.assetbundle", Blob('a', 3000)},  // unchanged
                   {"b.assetbundle", Blob('B', 7000)},  // changed
                   {"c.assetbundle", "ccc"},
                   {"d.assetbundle", Blob('d', 40000)}};  // new

// The empty subclass gives these tests a suite name of their own, with its own instantiation
// below.
class UpdateFlow : public UpdateFixture {};

// Nothing is installed, so `localMap` is empty and all four files of kV2 count as new.
TEST_P(UpdateFlow, FirstStartDownloadsEverythingAndInstallsTheMap) {
    Publish("1.0.1", kV2);
    auto u = MakeUpdater("1.0.1");
    std::vector<float> progress;
    u->SetDeleSetPrg([&](float p) { progress.push_back(p); });
    u->StartR();
    u->StartCheckUpdate();
    // One dialog is expected; the limit of 2 lets the run pass it and still stops early if a
    // failure dialog follows.
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    ASSERT_EQ(DialogCount(), 1);  // the download prompt only
    EXPECT_EQ(Dialog(1, 1), LanguageManager::get("temp6"));
    // This is the Lua global the launcher sets to true as its answer, which lets the updater go
    // on.
    EXPECT_EQ(Dialog(1, 4), "IEnumerator");
    for (const auto& [name, bytes] : kV2) EXPECT_EQ(ReadDownloaded(name), bytes) << name;
    EXPECT_EQ(ReadDownloaded("res_map.txt"), ReadDownloaded("../AssetBundles_mrv_h/res_map.txt"));
    // Two absent files would both read as "<missing>" and compare equal above, so the map's
    // presence needs its own check.
    EXPECT_NE(ReadDownloaded("res_map.txt"), "<missing>");
    EXPECT_EQ(ReadDownloaded("res_version_mrv_h.bytes"), "1.0.1");
    EXPECT_EQ(u->clientResVersion, "1.0.1");
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(u->DownLoadedList.size(), 4u);
}

// The installed a and c match the published map in size and MD5, so they must not be requested at
// all; the counts are taken after the run has finished.
TEST_P(UpdateFlow, UpdateFetchesOnlyChangedAndNewFiles) {
    Install(kV1);
    Publish("1.0.1", kV2);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(server->CountRequests("/v1.0.1/a.assetbundle"), 0);
    EXPECT_EQ(server->CountRequests("/v1.0.1/c.assetbundle"), 0);
    EXPECT_EQ(server->AwaitRequests("/v1.0.1/b.assetbundle", 1), 1);
    EXPECT_EQ(server->AwaitRequests("/v1.0.1/d.assetbundle", 1), 1);
    for (const auto& [name, bytes] : kV2) EXPECT_EQ(ReadDownloaded(name), bytes) << name;
    // Every finished file is in the record with the server's MD5.
    std::string record = u->ReadFromFile();
    // The updater fills `hostMap` through the reference from Host(), so the expected MD5 is the
    // published one. The closing "|" makes the match cover the whole MD5 field.
    EXPECT_NE(record.find("b.assetbundle," + hostMap.Find("b.assetbundle")->md5 + "|"), std::string::npos);
    EXPECT_NE(record.find("d.assetbundle,"), std::string::npos);
}

// The limit of 1 makes any dialog end the wait, since even the download prompt would be wrong
// here. "false" is the restart argument passed to the launcher, against "true" after a real
// download.
TEST_P(UpdateFlow, NothingToUpdateStillInstallsVersionAndMap) {
    Install(kV2);
    Publish("1.0.1", kV2);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(1));
    EXPECT_EQ(Finished(), "false");
    EXPECT_EQ(DialogCount(), 0);
    EXPECT_EQ(server->CountRequests(".assetbundle"), 0);
    // Install() writes neither this file nor res_map.txt, so both must come from the updater even
    // though no bundle was fetched.
    EXPECT_EQ(ReadDownloaded("res_version_mrv_h.bytes"), "1.0.1");
    EXPECT_NE(ReadDownloaded("res_map.txt"), "<missing>");
}

// A file that keeps failing: five passes, then the failure dialog with the cause; passes go on after it.

class UpdateFailure : public UpdateFixture {
  protected:
    // `breakIt` has to run after Publish(): the map must still describe the good file while the
    // server offers something else. Only b is damaged, so d shows that one bad file does not hold
    // back the others.
    void ExpectFiveFailedPassesAndNothingOverwritten(const std::function<void()>& breakIt,
                                                     const char* cause) {
        Install(kV1);
        Publish("1.0.1", kV2);
        breakIt();
        auto u = MakeUpdater("1.0.1");
        u->StartCheckUpdate();
        ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
        // The first dialog is the download prompt and the second the failure; the assertion also
        // guards the Dialog(2, ...) checks below.
        ASSERT_EQ(DialogCount(), 2) << "finished: " << Finished();
        EXPECT_EQ(Dialog(2, 1), LanguageManager::get("temp14"));
        EXPECT_EQ(Dialog(2, 2), LanguageManager::get(cause));
        EXPECT_EQ(Dialog(2, 3), LanguageManager::get("temp4"));
        // Each pass asks for b once, so five passes give five requests. The launcher answers the
        // dialog at once, but the wait stops before a sixth request can go out.
        EXPECT_EQ(server->AwaitRequests("/v1.0.1/b.assetbundle", 5), 5);
        // The installed copy is as it was; the good file came in; nothing was declared finished.
        EXPECT_EQ(ReadDownloaded("b.assetbundle"), kV1.at("b.assetbundle"));
        EXPECT_EQ(ReadDownloaded("d.assetbundle"), kV2.at("d.assetbundle"));
        // An entry for b in the record would mark the bad download as finished.
        EXPECT_EQ(u->ReadFromFile().find("b.assetbundle"), std::string::npos);
        // Map and version may be written only once every file is in; otherwise the old b would
        // pass as part of 1.0.1.
        EXPECT_EQ(ReadDownloaded("res_map.txt"), "<missing>");
        EXPECT_EQ(ReadDownloaded("res_version_mrv_h.bytes"), "<missing>");
        EXPECT_EQ(Finished(), "");
        // After the answer the passes go on.
        ASSERT_TRUE(
            world->RunUntil([&] { return server->CountRequests("/v1.0.1/b.assetbundle") >= 6; }, 600));
    }
};

TEST_P(UpdateFailure, MissingFile) {
    ExpectFiveFailedPassesAndNothingOverwritten(
        [&] { std::filesystem::remove(ServerFile("1.0.1", "b.assetbundle")); }, "temp12");
}

// The replacement keeps the published 7000 bytes, so the size check passes and only the MD5 can
// reveal the change.
TEST_P(UpdateFailure, FileChangedAfterPacking) {
    ExpectFiveFailedPassesAndNothingOverwritten(
        [&] { WriteFile(ServerFile("1.0.1", "b.assetbundle"), Blob('X', 7000)); }, "temp12");
    EXPECT_TRUE(Logged("downloaded file refused : b.assetbundle (MD5"));
}

// One byte fewer than the 7000 in the map, so the refusal names the size and not the MD5.
TEST_P(UpdateFailure, TruncatedFile) {
    ExpectFiveFailedPassesAndNothingOverwritten(
        [&] { WriteFile(ServerFile("1.0.1", "b.assetbundle"), Blob('B', 6999)); }, "temp12");
    EXPECT_TRUE(Logged("downloaded file refused : b.assetbundle (size 6999"));
}

// Resource maps that must be refused whole: the resource-map dialog, nothing fetched, nothing written.
class UpdateCatalogue : public UpdateFixture {
  protected:
    // The caller must have installed kV1 and published the map to be refused; the check of b
    // relies on that.
    void ExpectMapRefused() {
        auto u = MakeUpdater("1.0.1");
        u->StartCheckUpdate();
        ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
        // With no finish reported, the wait can only have ended on the second dialog, so the map
        // was refused again after the first answer.
        EXPECT_EQ(Finished(), "");
        EXPECT_EQ(Dialog(1, 1), LanguageManager::get("temp2"));
        EXPECT_EQ(Dialog(1, 2), engine::Format(LanguageManager::get("temp5"), "1.0.1"));
        // The resource-map dialog waits on a different global than the download prompt, so this
        // also shows that the run never got as far as downloading.
        EXPECT_EQ(Dialog(1, 4), "IEnumeratorResMap");
        EXPECT_EQ(server->CountRequests(".assetbundle"), 0);
        // A refused map must leave no entries behind, not even its valid ones.
        EXPECT_EQ(hostMap.Count(), 0u);
        EXPECT_TRUE(u->host_map.empty());
        EXPECT_EQ(ReadDownloaded("b.assetbundle"), kV1.at("b.assetbundle"));
        EXPECT_EQ(ReadDownloaded("res_map.txt"), "<missing>");
    }
};

TEST_P(UpdateCatalogue, NamesLeavingTheDownloadRoot) {
    Install(kV1);
    Publish("1.0.1", kV2);
    // Four ways out of the folder: a parent step, an absolute path, a backslash separator and a
    // drive prefix.
    const std::string evil[] = {"../escaped.assetbundle", "/tmp/abs.assetbundle", "sub\\x", "C:x"};
    std::string map;
    for (const auto& n : evil) map += n + ",0cc175b9c0f1b6a831c399e269772661,1,0\n";
    // A well-formed row for a follows the bad ones, so a reader that merely dropped bad rows would
    // end with one entry and fail the zero count in ExpectMapRefused().
    WriteFile(ServerFile("1.0.1", "res_map.txt"),
              map + "a.assetbundle,0cc175b9c0f1b6a831c399e269772661,1,0\n");
    ExpectMapRefused();
    EXPECT_TRUE(Logged("refused file name from the server: ../escaped.assetbundle"));
    EXPECT_FALSE(std::filesystem::exists(dataRoot + "/escaped.assetbundle"));
}

// SetUpWith() has turned allow_unsigned_content on, so this also proves that a configured key
// makes the signature mandatory regardless of that setting.
TEST_P(UpdateCatalogue, MapWithoutSignature) {
    BuildSettings::Set("res_map_public_key", PublicKey());
    Install(kV1);
    Publish("1.0.1", kV2, {}, false);
    ExpectMapRefused();
}

TEST_P(UpdateCatalogue, MapSignedWithAnotherKey) {
    BuildSettings::Set("res_map_public_key", PublicKey());
    Install(kV1);
    Publish("1.0.1", kV2);
    std::ifstream in(ServerFile("1.0.1", "res_map.txt"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature is made over the exact bytes on disk, which leaves the key as the only thing
    // wrong.
    auto sig = Sign(bytes, true);
    WriteFile(ServerFile("1.0.1", "res_map.txt.sig"), std::string(sig.begin(), sig.end()));
    ExpectMapRefused();
}

TEST_P(UpdateCatalogue, MapChangedAfterSigning) {
    BuildSettings::Set("res_map_public_key", PublicKey());
    Install(kV1);
    Publish("1.0.1", kV2, {}, true);
    // The added row is well formed, so nothing but the signature, made over the shorter text, can
    // cause the refusal.
    std::ofstream(ServerFile("1.0.1", "res_map.txt"), std::ios::app)
        << "e.assetbundle,0cc175b9c0f1b6a831c399e269772661,1,0\n";
    ExpectMapRefused();
}

// Fail closed: a host with no key takes no downloaded map (signed or not) unless unsigned content is allowed;
// the player sees the resource-map dialog, the log one line naming the setting, however often it is retried.
TEST_P(UpdateCatalogue, NoKeyRefusesEveryMapUnlessUnsignedContentIsAllowed) {
    // The map is signed, but no public key is set, so there is nothing to check the signature
    // against.
    BuildSettings::Set("allow_unsigned_content", "false");
    Install(kV1);
    Publish("1.0.1", kV2, {}, true);
    ExpectMapRefused();
    // The refusal comes before any request: without a key the map is not even fetched.
    EXPECT_EQ(server->CountRequests("res_map.txt"), 0);
    // ExpectMapRefused() stops at two dialogs; waiting for a third adds another retry, so the
    // single log line below is proven over several attempts.
    ASSERT_TRUE(world->RunUntil([&] { return DialogCount() >= 3; }, 3000));
    int lines = 0;
    // Each comparison adds 1 for a matching line and 0 otherwise.
    for (const auto& l : log) lines += l.find("res_map_public_key is not set") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Logged("allow_unsigned_content"));
}

// Signed, but listing nothing: taken, it recorded 1.0.1 over the installed 1.0.0 files.
TEST_P(UpdateCatalogue, EmptySignedMap) {
    BuildSettings::Set("res_map_public_key", PublicKey());
    Install(kV1);
    // Publishing no files still writes an empty res_map.txt with a valid signature, so the
    // signature check passes and the refusal must come from the content.
    Publish("1.0.1", {}, {}, true);
    ExpectMapRefused();
    EXPECT_TRUE(Logged("the resource map lists no files"));
    EXPECT_EQ(ReadDownloaded("res_version_mrv_h.bytes"), "<missing>");
}

// The counterpart to the refusals above: the same key setting and files with a matching signature
// succeed, so those refusals are not caused by merely setting a key.
TEST_P(UpdateCatalogue, SignedMapPasses) {
    BuildSettings::Set("res_map_public_key", PublicKey());
    Install(kV1);
    Publish("1.0.1", kV2, {}, true);
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    for (const auto& [name, bytes] : kV2) EXPECT_EQ(ReadDownloaded(name), bytes) << name;
}

// Names the server in each test's name instead of googletest's default index.
std::string ParamName(const ::testing::TestParamInfo<ServerKind>& i) {
    return KindName(i.param);
}

// Each suite needs its own instantiation. Both servers are listed even where nginx is absent;
// SetUpWith() then skips those runs.
INSTANTIATE_TEST_SUITE_P(Servers, UpdateFlow, ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(Servers, UpdateFailure, ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(Servers, UpdateCatalogue, ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         ParamName);

}  // namespace
}  // namespace mrv::test
