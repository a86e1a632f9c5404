/*
 * Pins HashUtil to known SHA-1 digests, then uses the in-memory form as the reference for files
 * and streams.
 */
#include "util/hash_util.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

using mrv::test::TempFolder;

namespace {

TEST(HashUtil, KnownDigests) {
    EXPECT_EQ(HashUtil::Get(std::string_view("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(HashUtil::Get(std::string_view("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    const std::vector<uint8_t> abc{'a', 'b', 'c'};
    EXPECT_EQ(HashUtil::Get(abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // FIPS 180 two-block message.
    EXPECT_EQ(HashUtil::Get(std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(HashUtil, ToHexString) {
    // 0x0A shows that a byte below 16 keeps its leading zero, and 0xFF that the digits are
    // lowercase.
    const std::vector<uint8_t> bytes{0x0A, 0xFF};
    EXPECT_EQ(HashUtil::ToHexString(bytes), "0aff");
    EXPECT_EQ(HashUtil::ToHexString({}), "");
}

TEST(HashUtil, FilesAndStreams) {
    TempFolder tmp;
    const std::string big(300000, 'z');  // several read chunks
    tmp.Put("f.bin", "abc" + big);
    EXPECT_EQ(HashUtil::GetHashByFilePath(tmp.P("f.bin")), HashUtil::Get(std::string_view("abc" + big)));

    std::ifstream in(tmp.P("f.bin"), std::ios::binary);
    in.seekg(3);  // from the middle: only the rest counts
    EXPECT_EQ(HashUtil::Get(in), HashUtil::Get(std::string_view(big)));
    // Get closes the stream it was given, so a caller cannot go on reading from it afterwards.
    EXPECT_FALSE(in.is_open());

    EXPECT_THROW(HashUtil::GetHashByFilePath(tmp.P("missing")), std::runtime_error);
    EXPECT_THROW(HashUtil::GetHashByFilePath(tmp.root()), std::runtime_error);  // a folder is not a file
    // A stream with no file open must raise an error; otherwise it would pass for empty input and
    // give the digest of "".
    std::ifstream closed;
    EXPECT_THROW(HashUtil::Get(closed), std::runtime_error);
}

}  // namespace
