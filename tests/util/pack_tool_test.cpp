/*
 * Exercises PackTool's byte scrambler, its GZip functions and its folder copying. The scrambler
 * tests take offsets and keys from BuildSettings and work out the expected bytes from them, so new
 * values need no edits here while the asserted counts and ranges hold. Compression is checked by
 * round trips and also against zlib's file reader and the gzip program, so an error shared by both
 * directions cannot hide. BuildSettings is state shared with PackTool, so a test that overrides a
 * setting has to reset it before the next one runs.
 */
#include "util/pack_tool.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/build_settings.h"
#include "support/temp_folder.h"

using mrv::test::TempFolder;

namespace fs = std::filesystem;

namespace {

// A fixed seed gives the same bytes on each run, so a failure can be repeated; the cast keeps the
// low 8 bits of each generated number.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

TEST(PackToolScrambler, TablesComeFromTheSettings) {
    const PackTool& t = PackTool::Instance();
    const auto positions = mrv::BuildSettings::GetIntList("scrambler_positions");
    const auto keys = mrv::BuildSettings::GetIntList("scrambler_keys");
    ASSERT_EQ(positions.size(), 8u);
    ASSERT_EQ(keys.size(), 8u);
    int even = 0;
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(t.GetNewByteKey(static_cast<int>(positions[i])), keys[i]);
        even += positions[i] % 2 == 0;
    }
    EXPECT_EQ(even, 4);
    // Offset 1 is not one of the listed positions, so the lookup falls back to the default key.
    EXPECT_EQ(t.GetNewByteKey(1), mrv::BuildSettings::GetInt("scrambler_default_key"));
    EXPECT_EQ(t.xxxx(), mrv::BuildSettings::GetString("scrambler_key_xxxx"));
    EXPECT_EQ(t.oooo(), mrv::BuildSettings::GetString("scrambler_key_oooo"));
    EXPECT_EQ(t.xxxx().size(), 6u);
    EXPECT_EQ(t.oooo().size(), 6u);
}

// Exactly the eight positions change, each by key byte ^ key-text character.
TEST(PackToolScrambler, ChangesOnlyTheEightPositions) {
    const PackTool& t = PackTool::Instance();
    const auto positions = mrv::BuildSettings::GetIntList("scrambler_positions");
    const std::vector<uint8_t> plain = RandomBytes(4096, 7);
    std::vector<uint8_t> bytes = plain;
    PackTool::SimpleEncrypt(bytes, true);
    size_t changed = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const bool listed =
            std::find(positions.begin(), positions.end(), static_cast<long long>(i)) != positions.end();
        if (!listed) {
            EXPECT_EQ(bytes[i], plain[i]) << i;
            continue;
        }
        // The parity of the offset picks the key text: even offsets use the first character of
        // xxxx, odd ones the second character of oooo.
        const uint8_t ch = i % 2 == 0 ? uint8_t(t.xxxx()[0]) : uint8_t(t.oooo()[1]);
        EXPECT_EQ(bytes[i], plain[i] ^ t.GetNewByteKey(static_cast<int>(i)) ^ ch) << i;
        // If the key byte equals the character, the two cancel out and the byte stays as it was.
        // Changes are therefore counted over the whole buffer and not demanded at each position.
        changed += bytes[i] != plain[i];
    }
    EXPECT_GT(changed, 0u);
}

TEST(PackToolScrambler, RoundTripsOnRandomData) {
    std::mt19937 rng(42);
    for (size_t size : {0ul, 1ul, 20ul, 33ul, 64ul, 65ul, 150ul, 161ul, 162ul, 10000ul}) {
        const std::vector<uint8_t> plain = RandomBytes(size, static_cast<unsigned>(rng()));
        std::vector<uint8_t> bytes = plain;
        // SimpleEncrypt changes the vector in place and returns a reference to it, which is why
        // the nested call further down also ends up in bytes.
        PackTool::SimpleEncrypt(bytes, true);
        // Of these sizes only 10000 has to come out different; a shorter buffer may end before
        // some or all of the listed positions.
        if (size > 162) {
            EXPECT_NE(bytes, plain);
        }
        PackTool::SimpleEncrypt(bytes, false);
        EXPECT_EQ(bytes, plain) << size;
        // Its own inverse: scrambling twice also gives the input back.
        PackTool::SimpleEncrypt(PackTool::SimpleEncrypt(bytes, true), true);
        EXPECT_EQ(bytes, plain) << size;
    }
}

TEST(PackToolScrambler, ShortFilesPassUnchanged) {
    const auto positions = mrv::BuildSettings::GetIntList("scrambler_positions");
    // A 20-byte buffer has offsets 0 to 19, so the check that follows holds only while the
    // smallest listed position is above that.
    ASSERT_GT(*std::min_element(positions.begin(), positions.end()), 20);
    const std::vector<uint8_t> plain = RandomBytes(20, 3);
    std::vector<uint8_t> bytes = plain;
    EXPECT_EQ(PackTool::SimpleEncrypt(bytes, true), plain);
}

TEST(PackToolScrambler, SingleBytes) {
    const PackTool& t = PackTool::Instance();
    std::vector<uint8_t> bytes(10, 0);
    PackTool::GetNewByte(bytes, 10, true);  // outside: unchanged
    PackTool::GetNewByte(bytes, -1, true);
    EXPECT_EQ(bytes, std::vector<uint8_t>(10, 0));
    // The byte starts at 0, so after the call it holds just the key byte XOR the key-text
    // character.
    PackTool::GetNewByte(bytes, 3, true);
    EXPECT_EQ(bytes[3], uint8_t(t.GetNewByteKey(3) ^ uint8_t(t.oooo()[1])));
    // The two-argument form applies the key byte alone. With key byte K and character c, the
    // stored K ^ c becomes K ^ c ^ K = c.
    t.GetNewByte(bytes, 3);
    EXPECT_EQ(bytes[3], uint8_t(t.oooo()[1]));
    EXPECT_EQ(PackTool::AddByteToBeginning(std::vector<uint8_t>{1, 2}, 9), (std::vector<uint8_t>{9, 1, 2}));
    EXPECT_EQ(PackTool::AddByteToBeginning({}, 9), std::vector<uint8_t>{9});
}

TEST(PackToolScrambler, EncryptAllFilesTouchesOnlyBundles) {
    TempFolder tmp;
    const std::vector<uint8_t> plain = RandomBytes(500, 11);
    const std::string text(plain.begin(), plain.end());
    tmp.Put("a.assetbundle", text);
    tmp.Put("sub/b.assetbundle", text);
    tmp.Put("sub/c.manifest", text);
    ASSERT_TRUE(PackTool::EncryptAllFiles(tmp.root()));
    for (const char* name : {"a.assetbundle", "sub/b.assetbundle"}) {
        std::string s = TempFolder::Slurp(tmp.P(name));
        std::vector<uint8_t> b(s.begin(), s.end());
        // Because scrambling is its own inverse, a file handled twice would be back to plain; this
        // catches that as well as a skipped file.
        EXPECT_NE(b, plain);
        EXPECT_EQ(PackTool::SimpleEncrypt(b, false), plain) << name;
    }
    EXPECT_EQ(TempFolder::Slurp(tmp.P("sub/c.manifest")), text);
    // A missing folder is reported through the return value, not by an exception.
    EXPECT_FALSE(PackTool::EncryptAllFiles(tmp.P("missing")));
}

TEST(PackToolGZip, RoundTripsTexts) {
    // The explicit length 8 keeps both zero bytes of the last text; without it the string would
    // end at the first one and be empty.
    for (const std::string& s : {std::string(), std::string("a"), std::string("héllo, 世界 😀"),
                                 std::string(100000, 'x'), std::string("\0binary\0", 8)}) {
        EXPECT_EQ(PackTool::DecompressString(PackTool::CompressString(s)), s);
    }
    const auto random = RandomBytes(70000, 5);
    EXPECT_EQ(PackTool::Decompress(PackTool::Compress(random)), random);
}

// Our output is plain GZip: the zlib file reader and the gzip program both read it.
TEST(PackToolGZip, InteroperatesWithZlibAndGzip) {
    TempFolder tmp;
    const std::string text = "interop line\n" + std::string(5000, 'k');
    const auto packed = PackTool::Compress(std::vector<uint8_t>(text.begin(), text.end()));
    // A GZip member has at least a 10-byte header and an 8-byte trailer, 18 bytes in all; the next
    // two checks look at its magic bytes.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    tmp.Put("p.gz", std::string(packed.begin(), packed.end()));

    gzFile gz = gzopen(tmp.P("p.gz").c_str(), "rb");
    ASSERT_NE(gz, nullptr);
    // Ten spare bytes let gzread return more than expected, so surplus output would show up in n.
    std::string read(text.size() + 10, '\0');
    int n = gzread(gz, read.data(), static_cast<unsigned>(read.size()));
    gzclose(gz);
    ASSERT_EQ(n, static_cast<int>(text.size()));
    read.resize(static_cast<size_t>(n));
    EXPECT_EQ(read, text);

    const std::string cmd = "gzip -dc '" + tmp.P("p.gz") + "' > '" + tmp.P("out.txt") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(TempFolder::Slurp(tmp.P("out.txt")), text);

    // And we read what gzip writes, also two members one after the other.
    tmp.Put("in.txt", "from gzip\n");
    // The second command appends with >>, which makes a file of two complete members; a reader
    // that stops after the first would return only one line.
    ASSERT_EQ(std::system(("gzip -c '" + tmp.P("in.txt") + "' > '" + tmp.P("two.gz") + "' && gzip -c '" +
                           tmp.P("in.txt") + "' >> '" + tmp.P("two.gz") + "'")
                              .c_str()),
              0);
    const std::string two = TempFolder::Slurp(tmp.P("two.gz"));
    const auto plain = PackTool::Decompress(std::vector<uint8_t>(two.begin(), two.end()));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "from gzip\nfrom gzip\n");
}

TEST(PackToolGZip, BadInputFailsWithAMessage) {
    const std::string text(3000, 'r');
    auto packed = PackTool::Compress(std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<std::vector<uint8_t>> bad = {
        {'n', 'o', 't', ' ', 'g', 'z'},
        std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2)),  // cut
    };
    auto damaged = packed;
    // The trailer holds a 4-byte CRC and then a 4-byte length, so size - 6 is the third CRC byte.
    // The compressed data stays intact, and only the checksum comparison can notice the damage.
    damaged[damaged.size() - 6] ^= 0xFF;  // CRC
    bad.push_back(damaged);
    for (const auto& b : bad) {
        try {
            PackTool::Decompress(b);
            ADD_FAILURE() << "no error for " << b.size() << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_GT(std::strlen(e.what()), 0u);
        }
    }
    EXPECT_THROW(PackTool::DecompressString("!!not base64!!"), std::runtime_error);
    // Empty input is not an error, unlike the cut data above; it gives empty output.
    EXPECT_EQ(PackTool::Decompress({}), std::vector<uint8_t>{});
}

TEST(PackToolGZip, InflateIsBounded) {
    // The limit applies to the inflated size: the 200000 zeros pack into far fewer bytes than
    // 100000, yet must be refused on the way out.
    mrv::BuildSettings::Set("gzip_max_inflated_bytes", "100000");
    const std::vector<uint8_t> zeros(200000, 0);
    const auto bomb = PackTool::Compress(zeros);
    EXPECT_THROW(PackTool::Decompress(bomb), std::runtime_error);
    // With the setting restored the same packed bytes decode, which shows that the limit caused
    // the failure and not the data. EXPECT_THROW does not leave the test when it fails, so this
    // reset is still reached.
    mrv::BuildSettings::Reset();
    EXPECT_EQ(PackTool::Decompress(bomb), zeros);
}

TEST(PackToolGZip, CompressAllFiles) {
    TempFolder tmp;
    tmp.Put("a.txt", "alpha");
    tmp.Put("d/b.lua", "print('b')");
    ASSERT_TRUE(PackTool::CompressAllFiles(tmp.root()));
    // Files are replaced under their own names, subfolders included, and hold the text form that
    // DecompressString takes back.
    EXPECT_EQ(PackTool::DecompressString(TempFolder::Slurp(tmp.P("a.txt"))), "alpha");
    EXPECT_EQ(PackTool::DecompressString(TempFolder::Slurp(tmp.P("d/b.lua"))), "print('b')");
}

TEST(PackToolCopy, CopyDirectory) {
    TempFolder tmp;
    tmp.Put("src/a.txt", "a");
    tmp.Put("src/s/t/b.txt", "b");
    // A missing source counts as success and must not leave an empty destination behind.
    EXPECT_TRUE(PackTool::CopyDirectory(tmp.P("missing"), tmp.P("dst"), true));
    EXPECT_FALSE(fs::exists(tmp.P("dst")));
    ASSERT_TRUE(PackTool::CopyDirectory(tmp.P("src"), tmp.P("dst"), false));
    EXPECT_EQ(TempFolder::Slurp(tmp.P("dst/a.txt")), "a");
    EXPECT_EQ(TempFolder::Slurp(tmp.P("dst/s/t/b.txt")), "b");
    tmp.Put("src/a.txt", "a2");
    EXPECT_FALSE(PackTool::CopyDirectory(tmp.P("src"), tmp.P("dst"), false));  // would overwrite
    // The refused copy must leave the existing file as it was.
    EXPECT_EQ(TempFolder::Slurp(tmp.P("dst/a.txt")), "a");
    EXPECT_TRUE(PackTool::CopyDirectory(tmp.P("src"), tmp.P("dst"), true));
    EXPECT_EQ(TempFolder::Slurp(tmp.P("dst/a.txt")), "a2");
    // A trailing separator on either side is the same folder.
    EXPECT_TRUE(PackTool::CopyDirectory(tmp.P("src/"), tmp.P("dst2/"), false));
    EXPECT_EQ(TempFolder::Slurp(tmp.P("dst2/s/t/b.txt")), "b");
}

TEST(PackToolCopy, CopyAssetBundleDirectoryByEnding) {
    TempFolder tmp;
    // Each file holds its own relative path as content, so the loop below can tell if files were
    // mixed up.
    for (const char* f : {"a.txt", "b.assetbundle", "c.manifest", "d/e.mp4", "d/package_name.bytes",
                          "d/assetbundls_size.bytes", "d/f.bytes"})
        tmp.Put(std::string("src/") + f, f);
    // The ending passed in adds to a built-in selection: .assetbundle, .mp4 and the two named
    // .bytes files are copied without being asked for, while other .bytes files and manifests stay
    // behind.
    ASSERT_TRUE(PackTool::CopyAssetBundleDirectory(tmp.P("src"), tmp.P("dst"), false, ".txt"));
    for (const char* f :
         {"a.txt", "b.assetbundle", "d/e.mp4", "d/package_name.bytes", "d/assetbundls_size.bytes"})
        EXPECT_EQ(TempFolder::Slurp(tmp.P(std::string("dst/") + f)), f) << f;
    EXPECT_FALSE(fs::exists(tmp.P("dst/c.manifest")));
    EXPECT_FALSE(fs::exists(tmp.P("dst/d/f.bytes")));
    // A file matching two endings is copied twice; the second copy follows the overwrite rule.
    EXPECT_FALSE(PackTool::CopyAssetBundleDirectory(tmp.P("src"), tmp.P("dst3"), false, ".assetbundle"));
    // Here b.assetbundle matches twice, by the built-in ending and by the one passed in; with
    // overwriting allowed, the second copy just replaces the first.
    EXPECT_TRUE(PackTool::CopyAssetBundleDirectory(tmp.P("src"), tmp.P("dst4"), true, ".assetbundle"));
}

}  // namespace
