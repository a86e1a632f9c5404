// The fixed-array stream and its binary reader and writer: the little-endian layout of every width, the
// round trip, and the ends of the array.
#include "net/memory_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

namespace {

TEST(MemoryStream, WritesEveryWidthLittleEndianAndReadsItBack) {
    std::array<uint8_t, 40> buf{};
    mrv::MemoryStream s(buf.data(), buf.size());
    mrv::BinaryWriter w(s);
    w.WriteByte(0xAB);
    w.WriteBoolean(true);
    w.WriteInt16(-2);
    w.WriteUInt16(0xBEEF);
    w.WriteInt32(0x01020304);
    w.WriteUInt32(0xF0E0D0C0u);
    w.WriteInt64(-0x0102030405060708LL);
    w.WriteSingle(1.5f);
    w.WriteDouble(-0.25);
    ASSERT_EQ(s.Position(), 34u);
    const std::string expected(
        "\xAB\x01\xFE\xFF\xEF\xBE\x04\x03\x02\x01\xC0\xD0\xE0\xF0"
        "\xF8\xF8\xF9\xFA\xFB\xFC\xFD\xFE"
        "\x00\x00\xC0\x3F"
        "\x00\x00\x00\x00\x00\x00\xD0\xBF",
        34);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 34), expected);

    s.Seek(0);
    mrv::BinaryReader r(s);
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r.ReadInt32(), 0x01020304);
    EXPECT_EQ(r.ReadUInt32(), 0xF0E0D0C0u);
    EXPECT_EQ(r.ReadInt64(), -0x0102030405060708LL);
    EXPECT_EQ(r.ReadSingle(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -0.25);
    EXPECT_EQ(r.ReadBytes(10), std::string(6, '\0'));  // fewer at the end of the array
}

TEST(MemoryStream, ReadsAndWritesStopAtTheEndOfTheArray) {
    std::array<uint8_t, 3> buf{1, 2, 3};
    mrv::MemoryStream s(buf.data(), buf.size());
    mrv::BinaryReader r(s);
    EXPECT_THROW(r.ReadInt32(), std::out_of_range);
    s.Seek(1);
    EXPECT_EQ(r.ReadUInt16(), 0x0302);
    EXPECT_THROW(r.ReadByte(), std::out_of_range);

    mrv::BinaryWriter w(s);
    s.Seek(2);
    EXPECT_THROW(w.WriteInt16(7), std::out_of_range);
    EXPECT_EQ(buf[2], 3);  // a write that does not fit writes nothing
    EXPECT_THROW(s.Seek(-1), std::out_of_range);
}

}  // namespace
