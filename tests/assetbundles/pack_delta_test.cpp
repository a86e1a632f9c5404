// mrv pack --previous: the delta catalogue and the forms beside an unchanged res_map.txt, patches from the
// last N versions only and only when small enough, signing, and the catalogue reader's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "assetbundles/delta_catalogue.h"
#include "assetbundles/pack/pack_builder.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/res_map.h"
#include "engine/base/debug.h"
#include "temp_roots.h"
#include "util/signature.h"
#include "util/zstd_codec.h"

namespace fs = std::filesystem;
using namespace mrv::pack;

namespace {

// Returns the raw bytes, zero bytes included. A failed read is recorded with EXPECT because ASSERT
// can't be used in a function that returns a value, so the test runs on after it.
std::string Read(const fs::path& p) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(ReadFileBytes(p, out, error)) << error;
    return {out.begin(), out.end()};
}

// Makes text that looks like a script and is the same for the same seed. Script(1, 4000) called
// twice gives equal rows, so versions differ only by what a test appends. Unsigned arithmetic
// wraps by definition, which keeps the sequence the same on each platform.
std::string Script(uint32_t seed, size_t lines) {
    std::string s = "T = {}\n";
    for (size_t i = 0; i < lines; ++i) {
        // With seed 1 the first step gives 1103527590, and its remainder by 1000 makes the first
        // row "T.v0 = 590 -- row".
        seed = seed * 1103515245u + 12345u;
        s += "T.v" + std::to_string(i) + " = " + std::to_string(seed % 1000) + " -- row\n";
    }
    return s;
}

// Packs successive versions of one source into a server folder, then reads back the catalogue and
// files found there. A tag selects a second pair of output folders, so two builds of one source
// can be compared.
class PackDelta : public ::testing::Test {
  public:
    void SetUp() override { engine::Debug::SetConsoleOutput(false); }
    void TearDown() override { engine::Debug::SetConsoleOutput(true); }

    void Add(const std::string& rel, const std::string& text) {
        mrv::test::TempRoots::Write((src / "AssetsPackage" / rel).string(), text);
    }
    // Packs the source as `version`; with `previous`, against the server folder's earlier versions.
    PackSummary Pack(const std::string& version, bool previous, const std::string& tag = "", int keep = 3,
                     const fs::path& key = {}) {
        PackOptions o;
        o.source = src;
        o.packageOut = roots.base / ("pkg" + tag);
        o.serverOut = roots.base / ("srv" + tag);
        o.version = version;
        o.packageName = "demo";
        // An empty path, the default, is what the unsigned builds pass.
        o.signKey = key;
        if (previous) {
            // The earlier versions are looked up in the same server folder the build writes to,
            // where the preceding Pack calls left their version folders.
            o.delta.previous = o.serverOut;
            o.delta.keep = keep;
            o.delta.level = 3;
        }
        PackSummary s;
        std::string error;
        EXPECT_TRUE(BuildPack(o, s, error)) << error;
        return s;
    }
    mrv::DeltaCatalogue Catalogue(const std::string& version, const std::string& tag = "") {
        mrv::DeltaCatalogue c;
        std::string why;
        EXPECT_TRUE(mrv::ReadDeltaCatalogue(Read(Folder(version, tag) / mrv::kDeltaCatalogueName), c, &why))
            << why;
        return c;
    }
    // Folder("1.0.1", "plain") is srvplain/v1.0.1 below the temp folder; with no tag it is
    // srv/v1.0.1.
    fs::path Folder(const std::string& version, const std::string& tag = "") {
        return roots.base / ("srv" + tag) / ("v" + version);
    }

    mrv::test::TempRoots roots;
    // Built from roots.base, so it must stay declared after roots.
    fs::path src = roots.base / "src";
};

TEST_F(PackDelta, FormsBesideAnUnchangedResMap) {
    Add("Lua/Main.lua.bytes", Script(1, 4000));
    Add("Lua/Other.lua.bytes", Script(2, 100));
    Add("Data/table.bytes", Script(3, 3000));
    Pack("1.0.0", false);
    // Only the Lua folder changes between the versions. Data/table.bytes stays as it was, so the
    // loop below is meant to meet both a changed and an unchanged bundle.
    Add("Lua/Main.lua.bytes", Script(1, 4000) + "print('one more line')\n");
    Pack("1.0.1", true);
    // The same source and version, packed without the delta options into its own folders. The
    // comparison walks this plain folder, so the extra delta files in the other one are not taken
    // for differences.
    Pack("1.0.1", false, "plain");
    // res_map.txt and every file the plain build writes are the same bytes.
    for (const auto& e : fs::directory_iterator(Folder("1.0.1", "plain")))
        EXPECT_EQ(Read(e.path()), Read(Folder("1.0.1") / e.path().filename())) << e.path().filename();

    mrv::ResMap map;
    ASSERT_TRUE(mrv::ReadResMap(Read(Folder("1.0.1") / "res_map.txt"), map));
    auto c = Catalogue("1.0.1");
    const std::string mapText = Read(Folder("1.0.1") / "res_map.txt");
    // The catalogue records the digest of the res_map.txt it belongs to, which ties the pair
    // together.
    EXPECT_EQ(c.resMapMd5, Md5Hex(mapText.data(), mapText.size()));
    mrv::ResMap before;
    ASSERT_TRUE(mrv::ReadResMap(Read(Folder("1.0.0") / "res_map.txt"), before));
    size_t patched = 0;
    for (const auto& item : map) {
        const mrv::DeltaEntry* e = c.Find(item.name);
        const DownloadItem* old = before.Find(item.name);
        // An unchanged bundle must have no entry at all, since there is nothing to fetch for it.
        if (old && old->md5 == item.md5) {
            EXPECT_EQ(e, nullptr) << item.name << " did not change";
            continue;
        }
        ASSERT_NE(e, nullptr) << item.name;
        EXPECT_EQ(e->md5, item.md5);
        EXPECT_EQ(e->size, item.size);
        // Every form decodes to the new file.
        const std::string now = Read(Folder("1.0.1") / item.name);
        // Zero means that no compressed form was written for this bundle.
        if (e->zsize) {
            std::string z = Read(Folder("1.0.1") / mrv::CompressedFormName(item.name));
            // zsize and zmd5 describe the compressed bytes as stored, while size and md5 describe
            // the bundle itself.
            EXPECT_EQ(static_cast<int64_t>(z.size()), e->zsize);
            EXPECT_EQ(Md5Hex(z.data(), z.size()), e->zmd5);
        }
        for (const auto& p : e->patches) {
            ++patched;
            // Version 1.0.0 is the only earlier one, so its file is the only possible base.
            EXPECT_EQ(p.baseMd5, old->md5);
            // The name of a patch file holds the digest of its base, so patches from several
            // versions to one bundle can lie side by side.
            std::string patch = Read(Folder("1.0.1") / mrv::PatchFormName(item.name, p.baseMd5));
            std::string base = Read(Folder("1.0.0") / item.name);
            std::string out;
            ASSERT_TRUE(
                mrv::zstd::ApplyPatch(std::span(reinterpret_cast<const uint8_t*>(base.data()), base.size()),
                                      std::span(reinterpret_cast<const uint8_t*>(patch.data()), patch.size()),
                                      now.size(), [&](const uint8_t* q, size_t n) {
                                          // The output can come in several pieces, so they are
                                          // gathered here and compared as a whole afterwards.
                                          out.append(reinterpret_cast<const char*>(q), n);
                                          return true;
                                      }));
            EXPECT_EQ(out, now);
            // A patch must be less than half of the other download, which is the compressed form
            // if there is one and the full file if not. Against 1000 bytes a patch of 499 passes
            // and one of 500 does not.
            EXPECT_LT(p.size * 2, e->zsize ? e->zsize : e->size);
        }
    }
    // Without this the test would also pass if no patch had been made, because the inner loop
    // would have nothing to check.
    EXPECT_GE(patched, 1u);
}

TEST_F(PackDelta, PatchesFromTheLastNVersionsAndSigned) {
    // Makes 1.0.0 to 1.0.4, whose scripts end in none to four 'x', so no two versions are equal.
    // The first has no earlier version to compare with and is packed plainly.
    for (int v = 0; v < 5; ++v) {
        Add("Lua/Main.lua.bytes", Script(1, 3000) + "-- " + std::string(static_cast<size_t>(v), 'x'));
        Pack("1.0." + std::to_string(v), v > 0, "", 2);
    }
    auto pair = mrv::GenerateSigningKeyPair();
    ASSERT_TRUE(pair);
    // The packer takes the key as a path, so the PEM text goes to a file. It lies outside src and
    // is not packed.
    mrv::test::TempRoots::Write((roots.base / "key.pem").string(), pair->privateKeyPem);
    Add("Lua/Main.lua.bytes", Script(1, 3000) + "-- yyyyy");
    auto s = Pack("1.0.5", true, "", 2, roots.base / "key.pem");
    // With keep at 2 the newest two versions are used, newest first; 1.0.0 to 1.0.2 are left out
    // though their folders still exist.
    EXPECT_EQ(s.delta.versions, (std::vector<std::string>{"1.0.4", "1.0.3"}));
    auto c = Catalogue("1.0.5");
    size_t patches = 0;
    // The largest count over the entries: the changed script's bundle should have one patch for
    // each of the two versions.
    for (const auto& e : c) patches = std::max(patches, e.patches.size());
    EXPECT_EQ(patches, 2u);
    std::string text = Read(Folder("1.0.5") / mrv::kDeltaCatalogueName);
    std::string sig = Read(Folder("1.0.5") / mrv::kDeltaSignatureName);
    // The signature is checked over the catalogue's bytes exactly as they lie on disk, so
    // rewriting the text in any way would break it.
    EXPECT_TRUE(mrv::VerifyBytes(pair->publicKey,
                                 std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                 std::span(reinterpret_cast<const uint8_t*>(sig.data()), sig.size())));
}

TEST(DeltaCatalogue, ReadsWhatItWritesAndRefusesMalformedLinesWhole) {
    // 32 letters that are valid hex digits, enough to pass for MD5 digests.
    const std::string md5(32, 'a'), md5b(32, 'b');
    const std::string head = "mrv-delta 1 " + md5 + "\n";
    mrv::DeltaCatalogue c;
    // The entry reads: 100 bytes in full, 40 bytes compressed, and a 9 byte patch whose base has
    // the digest md5b. The q group is of an unknown kind and must be skipped, as must the blank
    // line at the end.
    ASSERT_TRUE(mrv::ReadDeltaCatalogue(head + "x.assetbundle," + md5 + ",100,z:40:" + md5b + ",p:" + md5b +
                                            ":9:" + md5 + ",q:later:kind\n\n",
                                        c));
    ASSERT_EQ(c.Count(), 1u);
    const auto* e = c.Find("x.assetbundle");
    // The digest is looked up in upper case although the text has it in lower case, so the match
    // must ignore case.
    ASSERT_TRUE(e && e->zsize == 40 && e->patches.size() == 1 && e->PatchFrom(std::string(32, 'B')));
    mrv::DeltaCatalogue back;
    ASSERT_TRUE(mrv::ReadDeltaCatalogue(mrv::WriteDeltaCatalogue(c), back));
    // Compares the two written texts, which covers the fields without needing equality on the
    // catalogue type.
    EXPECT_EQ(mrv::WriteDeltaCatalogue(back), mrv::WriteDeltaCatalogue(c));
    // From the third text on the header is valid, so the refusal has to come from an entry line.
    const std::string bad[] = {
        "",                                          // no header
        "mrv-delta 2 " + md5 + "\n",                 // another format
        head + "x," + md5 + "\n",                    // two fields
        head + "x,nothex,1\n",                       // digest
        head + "x," + md5 + ",-1\n",                 // size
        head + "x," + md5 + ",99999999999\n",        // size past 32 bits
        head + "x," + md5 + ",1,z:0:" + md5 + "\n",  // empty compressed form
        head + "x," + md5 + ",1,p:" + md5 + ":1\n",  // patch fields
        head + "x," + md5 + ",1,p:" + md5 + ":1:" + md5 + ",p:" + md5 + ":2:" + md5 +
            "\n",                                     // two from one base
        head + "x," + md5 + ",1\nx," + md5 + ",1\n",  // repeated name
        head + "x," + md5 + ",1,,\n",                 // empty group
    };
    for (const auto& text : bad) {
        std::string why;
        EXPECT_FALSE(mrv::ReadDeltaCatalogue(text, c, &why)) << text;
        // c still holds x.assetbundle when the loop starts, so a refusal must clear old content as
        // well. In the repeated name case the first line is valid, yet it must not survive either.
        EXPECT_TRUE(c.Empty());
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
