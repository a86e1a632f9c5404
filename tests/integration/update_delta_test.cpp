// Smaller forms of an update: patches against the installed copy and compressed files, through both
// servers, and every way they can fail falling back to the next form without a word to the player.
#include <filesystem>
#include <fstream>
#include <functional>

#include "assetbundles/asset_bundle_utility.h"
#include "core/build_settings.h"
#include "integration/update_fixture.h"
#include "update/content_check.h"
#include "update/update_download.h"
#include "util/zstd_codec.h"

namespace mrv::test {
namespace {

// Text-like bytes (words from a small vocabulary): compressible as bundles of scripts and tables are.
std::string Bundle(uint32_t seed, size_t size) {
    static const char* words[] = {"local ",        "function ", "end\n",      "return ", "self.",
                                  "value ",        "= ",        "nil ",       "if ",     "then ",
                                  "table.insert(", ") ",        "CS.Engine.", "42 ",     "\"text\" "};
    std::string out;
    while (out.size() < size) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. The word is
        // chosen from the upper bits, since the low bits of such a generator repeat after a short
        // cycle; the 15 must match the number of words.
        seed = seed * 1103515245u + 12345u;
        out += words[(seed >> 16) % 15];
    }
    // The last word usually overshoots, so the text is cut to the exact size that the tests count
    // on.
    out.resize(size);
    return out;
}

// Must stay above kBaseMd5, which is computed from it during start-up: within one source file such
// objects are initialised from top to bottom.
const Files kV0 = {{"a.assetbundle", Bundle(1, 200000)}, {"b.assetbundle", Bundle(2, 60000)}};

// One script changed in a, b unchanged, c new.
Files V1() {
    Files f = kV0;
    // The new text is 12 characters long, as is the part it replaces, so a keeps its 200000 bytes
    // and differs in the middle alone.
    f["a.assetbundle"].replace(100000, 12, "print('new')");
    f["c.assetbundle"] = Bundle(3, 50000);
    return f;
}

std::string Md5Of(const std::string& s) {
    return Md5Hex(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

// The names are made public because the spoil functions in kFallbacks work on an UpdateDelta from
// outside the class. A test calls Prepare, may then spoil a form or the catalogue, and ends with
// RunUpdate; Fetched then tells from the server's log which forms were asked for.
class UpdateDelta : public UpdateFixture {
  public:
    using UpdateFixture::DownloadRoot;
    using UpdateFixture::ServerFile;
    using UpdateFixture::WriteFile;
    // Version 1.0.0 installed and on the server, 1.0.1 published with its smaller forms.
    void Prepare(int sign = 0) {
        // Any nonzero sign signs both maps, while PublishForms gets the number itself: 1 gives a
        // catalogue that passes with the map's key, 2 one signed with another key.
        Publish("1.0.0", kV0, {}, sign != 0);
        Install(kV0);
        Publish("1.0.1", V1(), {}, sign != 0);
        catalogue = PublishForms("1.0.1", sign);
    }
    std::string PatchPath() const {
        // A patch is named after the MD5 of the copy it starts from, not of the file it produces.
        return "/v1.0.1/a.assetbundle~" + Md5Of(kV0.at("a.assetbundle")) + ".patch";
    }
    // GET requests of exactly this path.
    int Fetched(const std::string& path) const {
        // The blank after the path ends the match, so a request for a.assetbundle~.zst does not
        // count as one for a.assetbundle.
        int n = 0;
        for (const auto& r : server->Requests())
            if (r.rfind("GET " + path + " ", 0) == 0) ++n;
        return n;
    }
    // Runs the update to its end: the prompt is the only dialog, and every file is the new one.
    engine::Ref<AssetbundleUpdater> RunUpdate() {
        // The checks are EXPECT, because ASSERT cannot be used in a function that returns a value.
        // Waiting for a second dialog ends the run early when a failure is shown to the player,
        // and its text is then printed.
        auto u = MakeUpdater("1.0.1");
        u->StartCheckUpdate();
        EXPECT_TRUE(RunUntilFinishedOrDialogs(2));
        EXPECT_EQ(Finished(), "true");
        EXPECT_EQ(DialogCount(), 1) << Dialog(2, 2);
        for (const auto& [name, bytes] : V1()) EXPECT_EQ(ReadDownloaded(name), bytes) << name;
        for (const auto& e : std::filesystem::recursive_directory_iterator(DownloadRoot()))
            EXPECT_EQ(e.path().string().find(".mrvpart"), std::string::npos) << e.path() << " left behind";
        return u;
    }
    // Rewrites the catalogue on the server as a hostile one would (its lines still match the map).
    void RewriteCatalogue(const std::function<void(DeltaEntry&)>& change) {
        // The map's MD5 is carried over, so the catalogue is still taken as belonging to this map
        // and only the changed entries are put to the test. No signature is renewed, so this suits
        // unsigned content.
        DeltaCatalogue out;
        out.resMapMd5 = catalogue.resMapMd5;
        for (DeltaEntry e : catalogue) {
            change(e);
            out.Add(e);
        }
        WriteFile(ServerFile("1.0.1", kDeltaCatalogueName), WriteDeltaCatalogue(out));
        // Assigned after the loop, which still reads the old catalogue.
        catalogue = out;
    }

  public:
    // A file that cannot be opened reads as an empty string.
    std::string ReadServer(const std::string& name) const {
        std::ifstream in(ServerFile("1.0.1", name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces a form on the server and lists its new size and MD5 in the catalogue.
    void ReplaceForm(const std::string& name, const std::string& bytes, bool patch) {
        // With the new size and MD5 listed, the download itself passes its check, and the failure
        // has to come from applying or decoding the form. The flag picks the entry: the first
        // patch of a, or the compressed form of c; the name only says which file is overwritten.
        WriteFile(ServerFile("1.0.1", name), bytes);
        RewriteCatalogue([&](DeltaEntry& e) {
            if (patch && e.name == "a.assetbundle") {
                e.patches[0].size = static_cast<int64_t>(bytes.size());
                e.patches[0].md5 = Md5Of(bytes);
            } else if (!patch && e.name == "c.assetbundle") {
                e.zsize = static_cast<int64_t>(bytes.size());
                e.zmd5 = Md5Of(bytes);
            }
        });
    }

    // Matches what the server holds as long as changes go through RewriteCatalogue or are written
    // out by the test itself.
    DeltaCatalogue catalogue;
};

class UpdateDeltaBoth : public UpdateDelta {
  protected:
    void SetUp() override { SetUpWith(GetParam()); }
};

TEST_P(UpdateDeltaBoth, ChangedScriptArrivesAsAPatchAndANewFileCompressed) {
    Prepare();
    const DeltaEntry* a = catalogue.Find("a.assetbundle");
    const DeltaEntry* c = catalogue.Find("c.assetbundle");
    // Checked with ASSERT, since both pointers are used below.
    ASSERT_TRUE(a && c);
    ASSERT_EQ(a->patches.size(), 1u);
    EXPECT_LT(a->patches[0].size, 1024) << "a one-line change is a patch of well under a KiB";
    EXPECT_EQ(catalogue.Find("b.assetbundle"), nullptr) << "an unchanged file has no forms";
    auto u = RunUpdate();
    EXPECT_EQ(Fetched(PatchPath()), 1);
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle~.zst"), 1);
    // Counts cannot be negative, so a sum of 0 shows that neither whole file was requested.
    EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle") + Fetched("/v1.0.1/c.assetbundle"), 0);
    EXPECT_EQ(Fetched("/v1.0.1/b.assetbundle"), 0);
    // The prompt and the progress count the bytes fetched, not the files' sizes.
    const double kib = static_cast<double>(a->patches[0].size + c->zsize) / 1024;
    // The prompt must contain the size of the patch and the compressed file together, formatted by
    // the updater's own function.
    EXPECT_EQ(Dialog(1, 2).find(AssetbundleUpdater::KBSizeToString(kib)) != std::string::npos, true)
        << Dialog(1, 2);
    EXPECT_NEAR(u->downloadedKiB, kib, 1e-9);
}

TEST_P(UpdateDeltaBoth, ServerWithoutTheCatalogueIsUpdatedFromAsBefore) {
    Publish("1.0.0", kV0);
    Install(kV0);
    Publish("1.0.1", V1());
    RunUpdate();
    EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle"), 1);
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle"), 1);
    // The catalogue may be asked for, since the client cannot know that it is absent, and its name
    // passes the filter; any other request with a ~ would be for a form that was not offered.
    for (const auto& r : server->Requests())
        if (r.find('~') != std::string::npos)
            EXPECT_NE(r.find(kDeltaCatalogueName), std::string::npos) << "asked for a form: " << r;
}

TEST_P(UpdateDeltaBoth, BackgroundUpdaterUsesTheFormsToo) {
    Publish("1.0.0", kV0, {"a.assetbundle"});
    Install(kV0);
    Publish("1.0.1", V1(), {"a.assetbundle", "c.assetbundle"});
    catalogue = PublishForms("1.0.1");
    // The foreground check fetches the map and the catalogue; the background set is left to the other.
    auto fg = MakeUpdater("1.0.1");
    // This has to finish first: it fills the shared deltaCatalogue, checked just below, from which
    // the background updater learns of the forms.
    fg->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    ASSERT_FALSE(deltaCatalogue.Empty());
    auto bg = MakeBackgroundUpdater();
    ASSERT_TRUE(bg->StartCheckBackgroundUpdate("1.0.1"));
    ASSERT_TRUE(
        world->RunUntil([&] { return lua->DoString("return LauncherMain.background")[0].Valid(); }, 6000));
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), V1().at("a.assetbundle"));
    EXPECT_EQ(ReadDownloaded("c.assetbundle"), V1().at("c.assetbundle"));
    EXPECT_EQ(Fetched(PatchPath()), 1);
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle~.zst"), 1);
    EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle") + Fetched("/v1.0.1/c.assetbundle"), 0);
}

std::string ParamName(const ::testing::TestParamInfo<ServerKind>& i) {
    return KindName(i.param);
}

INSTANTIATE_TEST_SUITE_P(Servers, UpdateDeltaBoth, ::testing::Values(ServerKind::Embedded, ServerKind::Nginx),
                         ParamName);

// Each failure of a smaller form: which forms are then fetched for a and c.
struct Fallback {
    // One spoiled form and what must follow. The numbers count requests, not successes: 1, 1, 0,
    // 1, 0 means that the patch of a was fetched and given up, its compressed form was used, its
    // plain file was not needed, and c came compressed.
    const char* what;
    std::function<void(UpdateDelta&)> spoil;
    int patch, aCompressed, aPlain, cCompressed, cPlain;  // requests of each form
    const char* logged;
};

// Declared ahead because the test stands above the table. The array's size is unknown here, so the
// count is a separate constant.
extern const Fallback kFallbacks[];
extern const size_t kFallbackCount;

class UpdateDeltaFallback : public UpdateDelta {
  protected:
    void SetUp() override { SetUpWith(ServerKind::Embedded); }
    // A fresh host, server and folders for the next case.
    void Restart() {
        // All cases run within one test, so the framework does not renew the fixture between them.
        // The log, maps and catalogue are emptied too, or a message or entry of the last case
        // could satisfy the next one.
        TearDown();
        log.clear();
        hostMap.Clear();
        localMap.Clear();
        deltaCatalogue.Clear();
        SetUpWith(ServerKind::Embedded);
    }
};

TEST_F(UpdateDeltaFallback, EachFailureFallsBackWithoutAWordToThePlayer) {
    for (size_t i = 0; i < kFallbackCount; ++i) {
        const Fallback& f = kFallbacks[i];
        SCOPED_TRACE(f.what);
        // The first case uses the server that SetUp has already started.
        if (i > 0) Restart();
        Prepare();
        // Spoiled after publishing and before the updater exists, so the updater sees the bad
        // state from its first request.
        f.spoil(*this);
        RunUpdate();
        EXPECT_EQ(Fetched(PatchPath()), f.patch);
        EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle~.zst"), f.aCompressed);
        EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle"), f.aPlain);
        EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle~.zst"), f.cCompressed);
        EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle"), f.cPlain);
        EXPECT_TRUE(Logged(f.logged)) << f.logged;
        // No error line: a form given up is not a failed download.
        for (const auto& l : log) EXPECT_EQ(l.find("refused"), std::string::npos) << l;
    }
}

// Names the patch of a on the server; the spoil functions read it when they are called.
const std::string kBaseMd5 = Md5Of(kV0.at("a.assetbundle"));

TEST_F(UpdateDeltaFallback, PatchAppliesToTheCopyInThePackage) {
    Publish("1.0.0", kV0);
    for (const auto& [name, bytes] : kV0) {
        // The old files go into the package instead of the download root, and localMap is filled
        // by hand to list them as installed.
        WriteFile(AssetBundleUtility::GetStreamingAssetsFilePath(name), bytes);
        localMap.Add(DownloadItem(name, Md5Of(bytes), static_cast<int32_t>(bytes.size()), 0));
    }
    Publish("1.0.1", V1());
    catalogue = PublishForms("1.0.1");
    auto u = MakeUpdater("1.0.1");
    u->StartCheckUpdate();
    ASSERT_TRUE(RunUntilFinishedOrDialogs(2));
    EXPECT_EQ(Finished(), "true");
    EXPECT_EQ(ReadDownloaded("a.assetbundle"), V1().at("a.assetbundle"));
    EXPECT_EQ(ReadDownloaded("b.assetbundle"), "<missing>") << "unchanged: it stays in the package";
    EXPECT_EQ(Fetched(PatchPath()), 1);
    EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle~.zst") + Fetched("/v1.0.1/a.assetbundle"), 0);
}

TEST_F(UpdateDeltaFallback, MostlyFetchedPlainFileIsContinuedInsteadOfASmallerForm) {
    Prepare();
    const std::string c = V1().at("c.assetbundle");
    // The part file carries the MD5 of the whole plain file and holds 49900 of its 50000 bytes.
    // Fetching the last 100 costs less than starting on the compressed form.
    WriteFile(PartPath(DownloadRoot(), "c.assetbundle", Md5Of(c)), c.substr(0, c.size() - 100));
    RunUpdate();
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle~.zst"), 0);
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle"), 1);
    EXPECT_EQ(Fetched(PatchPath()), 1) << "the other files keep their forms";
}

TEST_F(UpdateDeltaFallback, StalledFormGivesWayToTheNextWithoutAFailure) {
    Prepare();
    server->embedded()->SetFault("/v1.0.1/c.assetbundle~.zst", ContentServer::Fault::Stall);
    auto u = RunUpdate();
    EXPECT_TRUE(Logged("compressed file c.assetbundle~.zst not used (no progress for 20 s)"));
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle"), 1);
    // A stalled form leaves no error code, whereas a whole file that stalls sets TIME_OUT.
    EXPECT_EQ(u->errorCode, UpdateErrorCode::NONE);
}

extern const Fallback kFallbacks[] = {
    {"PatchMissing",
     [](UpdateDelta& t) {
         std::filesystem::remove(t.ServerFile("1.0.1", "a.assetbundle~" + kBaseMd5 + ".patch"));
     },
     1, 1, 0, 1, 0, "404"},
    {"PatchDamaged",
     [](UpdateDelta& t) {
         std::string name = "a.assetbundle~" + kBaseMd5 + ".patch";
         std::string p = t.ReadServer(name);
         // Changes one byte in the middle and leaves the length alone, so it is the MD5 in the
         // catalogue that gives the damage away.
         p[p.size() / 2] ^= 0x55;
         t.WriteFile(t.ServerFile("1.0.1", name), p);
     },
     1, 1, 0, 1, 0, "do not match the catalogue"},
    {"PatchTruncatedAndListedSo",
     [](UpdateDelta& t) {
         std::string name = "a.assetbundle~" + kBaseMd5 + ".patch";
         // The 20 bytes are listed as the right size and MD5, so the fault shows only when the
         // patch is applied.
         t.ReplaceForm(name, t.ReadServer(name).substr(0, 20), true);
     },
     1, 1, 0, 1, 0, "the patch does not apply"},
    {"PatchForAnotherBase",
     [](UpdateDelta& t) {
         // A well-formed patch, but made from bytes other than the installed copy, and published
         // under that copy's name.
         std::string other = Bundle(9, 200000);
         std::vector<uint8_t> b(other.begin(), other.end());
         std::string now = V1().at("a.assetbundle");
         auto p = zstd::MakePatch(b, std::span(reinterpret_cast<const uint8_t*>(now.data()), now.size()), 3);
         t.ReplaceForm("a.assetbundle~" + kBaseMd5 + ".patch", std::string(p.begin(), p.end()), true);
     },
     1, 1, 0, 1, 0, "not used"},
    {"PatchDecodingPastTheListedSize",
     [](UpdateDelta& t) {
         std::string a = kV0.at("a.assetbundle");
         std::vector<uint8_t> b(a.begin(), a.end());
         // The patch yields 300000 bytes where the map lists 200000, so decoding must stop at the
         // listed size.
         std::string longer = V1().at("a.assetbundle") + Bundle(7, 100000);
         auto p =
             zstd::MakePatch(b, std::span(reinterpret_cast<const uint8_t*>(longer.data()), longer.size()), 3);
         t.ReplaceForm("a.assetbundle~" + kBaseMd5 + ".patch", std::string(p.begin(), p.end()), true);
     },
     1, 1, 0, 1, 0, "decodes past the 200000 bytes listed"},
    {"InstalledCopyDamagedSince",
     [](UpdateDelta& t) {
         std::string a = kV0.at("a.assetbundle");
         // One flipped bit leaves the size as it was, so only hashing the copy reveals that the
         // patch has the wrong base. The compressed form needs no base and still works.
         a[5] ^= 1;
         t.WriteFile(t.DownloadRoot() + "/a.assetbundle", a);
     },
     1, 1, 0, 1, 0, "the installed copy has MD5"},
    {"CompressedTruncated",
     [](UpdateDelta& t) {
         // The catalogue still lists the full size. Since c is new, it has no patch, and the next
         // form after the compressed one is the plain file.
         t.WriteFile(t.ServerFile("1.0.1", "c.assetbundle~.zst"),
                     t.ReadServer("c.assetbundle~.zst").substr(0, 300));
     },
     1, 0, 0, 1, 1, "not used"},
    {"CompressedBombListedAsSuch",
     [](UpdateDelta& t) {
         // Eight MiB of zeros shrink to a small body that is listed correctly, while the map gives
         // c only 50000 bytes.
         std::string zeros(8 << 20, '\0');
         auto z = zstd::Compress(std::span(reinterpret_cast<const uint8_t*>(zeros.data()), zeros.size()), 3);
         t.ReplaceForm("c.assetbundle~.zst", std::string(z.begin(), z.end()), false);
     },
     1, 0, 0, 1, 1, "compressed file c.assetbundle~.zst not used"},
    {"CatalogueOfAnotherMap",
     [](UpdateDelta& t) {
         // The catalogue stays readable but names a different map, so it is dropped as a whole and
         // both files are fetched plain.
         t.catalogue.resMapMd5 = std::string(32, '0');
         t.WriteFile(t.ServerFile("1.0.1", kDeltaCatalogueName), WriteDeltaCatalogue(t.catalogue));
     },
     0, 0, 1, 0, 1, "made for another res_map.txt"},
    {"CatalogueUnreadable",
     [](UpdateDelta& t) { t.WriteFile(t.ServerFile("1.0.1", kDeltaCatalogueName), "mrv-delta 7\n"); }, 0, 0,
     1, 0, 1, "unreadable"},
};

extern const size_t kFallbackCount = std::size(kFallbacks);

// Signed content: the catalogue is checked with the map's key; a bad signature on it alone costs the
// smaller forms, never the update.
class UpdateDeltaSigned : public UpdateDelta {
  protected:
    void SetUp() override {
        SetUpWith(ServerKind::Embedded);
        // Setting the public key turns on the signature checks for the tests below.
        BuildSettings::Set(kResMapPublicKeySetting, PublicKey());
    }
};

TEST_F(UpdateDeltaSigned, SignedCatalogueIsUsed) {
    Prepare(1);
    RunUpdate();
    EXPECT_EQ(Fetched(PatchPath()), 1);
}

TEST_F(UpdateDeltaSigned, CatalogueSignedWithAnotherKeyOnly) {
    // The map still passes, so the update goes on; only the catalogue fails its check, and a and c
    // are fetched plain.
    Prepare(2);
    RunUpdate();
    EXPECT_EQ(Fetched(PatchPath()), 0);
    EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle"), 1);
    EXPECT_EQ(Fetched("/v1.0.1/c.assetbundle"), 1);
    EXPECT_TRUE(Logged("smaller forms not used: signature"));
}

TEST_F(UpdateDeltaSigned, UnsignedCatalogue) {
    Prepare(1);
    // The catalogue itself is intact, but with a key set a missing signature is enough to leave it
    // unused.
    std::filesystem::remove(ServerFile("1.0.1", kDeltaSignatureName));
    RunUpdate();
    EXPECT_EQ(Fetched(PatchPath()), 0);
    EXPECT_EQ(Fetched("/v1.0.1/a.assetbundle"), 1);
}

}  // namespace
}  // namespace mrv::test
