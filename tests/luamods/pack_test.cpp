/*
 * Packs Lua values into binary strings by a format text and reads them back, always through the
 * Lua side of the module. A format lists sizes and kinds, with an optional byte-order mark, and
 * unpacking returns the values followed by the position after the last byte read. That position
 * can be fed into the next call. Bad formats, values and data must raise Lua errors and leave the
 * Lua stack empty.
 */
#include "luamods/luamods_fixture.h"

namespace {

using PackTest = LuaModsTest;

TEST_F(PackTest, RoundTripsNumbersAndStrings) {
    // The integers sit at the limits of their sizes, and the last string holds a zero byte, so it
    // must travel by length and not by terminator.
    env.DoString(R"(
        pack = require('pack')
        data = pack.pack('<i1 i2 i4 i8 u1 u2 u4 f d s1 s2 s4', -128, -32768, -2147483648, math.mininteger,
                         255, 65535, 4294967295, 1.5, 1/3, 'a', '', 'héllo\0x')
        r = table.pack(pack.unpack('<i1 i2 i4 i8 u1 u2 u4 f d s1 s2 s4', data))
    )");
    // Eval returns text, so 1/3 appears with the 14 digits Lua prints. The string with the zero
    // byte is compared inside Lua instead.
    const char* expected[] = {"-128",  "-32768",     "-2147483648", "-9223372036854775808", "255",
                              "65535", "4294967295", "1.5",         "0.33333333333333",     "a",
                              ""};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Eval("r[" + std::to_string(i + 1) + "]"), expected[i]) << i;
    EXPECT_EQ(Eval("r[12] == 'héllo\\0x'"), "true");
    // The last result is the position after the data.
    EXPECT_EQ(Eval("r[13] == #data + 1"), "true");
    // The sizes add up without padding: 1+2+4+8+4+8 = 27.
    EXPECT_EQ(Eval("pack.size('i1 i2 i4 i8 f d')"), "27");
}

TEST_F(PackTest, ByteOrderAndPositions) {
    env.DoString("pack = require('pack')");
    EXPECT_EQ(Eval("pack.pack('>u2', 0x0102) == '\\1\\2'"), "true");
    EXPECT_EQ(Eval("pack.pack('<u2', 0x0102) == '\\2\\1'"), "true");
    // A byte-order mark holds until the next one, so a single format can mix both orders.
    EXPECT_EQ(Eval("pack.pack('>u4 <u2', 1, 1) == '\\0\\0\\0\\1\\1\\0'"), "true");
    // Reading from a position, chained.
    env.DoString(
        "d = pack.pack('u1 u1 u1', 7, 8, 9); a, n = pack.unpack('u1', d, 2); b = pack.unpack('u1', d, n)");
    // Reading at position 2 gives a = 8 and n = 3, and reading at n gives b = 9, so the sum is 89.
    EXPECT_EQ(Eval("a * 10 + b"), "89");
    // A 64-bit unsigned keeps its bit pattern.
    EXPECT_EQ(Eval("pack.unpack('u8', pack.pack('i8', -1))"), "-1");
}

TEST_F(PackTest, BadFormatsValuesAndShortData) {
    env.DoString("pack = require('pack')");
    struct Case {
        const char* code;
        const char* error;
    };
    // The format is argument 1, so the missing second value of 'i4 i4' is argument 3. A one-byte
    // prefix can count to 255, which makes 256 characters one too many. The s2 row promises five
    // bytes and holds three.
    const Case cases[] = {
        {"pack.pack('i3', 1)", "invalid size '3'"},
        {"pack.pack('q', 1)", "invalid format option 'q'"},
        {"pack.pack('i', 1)", "missing size after 'i'"},
        {"pack.pack('i1', 128)", "128 does not fit i1"},
        {"pack.pack('u2', -1)", "-1 does not fit u2"},
        {"pack.pack('i4', 1.5)", "integer expected"},
        {"pack.pack('i4 i4', 1)", "bad argument #3 to 'pack' (no value)"},
        {"pack.pack('s1', string.rep('x', 256))", "too long for s1"},
        {"pack.unpack('i4', 'abc')", "data too short for 'i4' at byte 1"},
        {"pack.unpack('s2', '\\5\\0abc')", "data too short for a string of 5 bytes"},
        {"pack.unpack('u1', 'a', 3)", "position out of range"},
        {"pack.unpack('u1', 'a', 0)", "position out of range"},
        {"pack.size('s1')", "strings have no fixed size"},
        {"pack.unpack('u1')", "bad argument #2 to 'unpack'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_NE(ErrorOf(c.code).find(c.error), std::string::npos) << ErrorOf(c.code);
    }
    // No error path may leave a value behind on the Lua stack.
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

}  // namespace
