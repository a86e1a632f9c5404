/*
 * Runs protobuf messages through Lua tables and back, using descriptors that are loaded at run
 * time. A descriptor set must be loaded before its message types can be encoded or decoded by
 * name. Encoding checks each field against its descriptor and raises an error naming the problem,
 * and decoding does the same for malformed bytes. Nesting is limited in both directions.
 */
#include "luamods/luamods_fixture.h"
#include "support/pb_item_descriptors.h"

namespace {

class PbTest : public LuaModsTest {
  protected:
    // The descriptor set is only placed in a global here. Each test loads it itself, as one of
    // them first tries a load that fails.
    PbTest() {
        env.DoString("pb = require('pb')");
        env.Global().Set("descriptors", mrv::test::ItemDescriptorSet());
    }
};

TEST_F(PbTest, EncodesAndDecodesNestedRepeatedEnumsAndBytes) {
    // Enums are given once by name and once by number, child messages nest two deep, and blob
    // holds a zero byte and a non-UTF-8 byte, to show that bytes pass unchanged.
    env.DoString(R"(
        assert(pb.load(descriptors))
        msg = {
            id = 7, name = 'sword', blob = '\0\1\255', tags = {3, 1, 4}, kind = 'B',
            child = {id = 8, kind = 1, child = {name = 'deep'}},
            items = {{id = 1}, {id = 2, tags = {9}}},
            score = 2.5, flag = true, big = -1, neg = -5, counts = {hp = 10, mp = 3},
        }
        bytes = pb.encode('test.Item', msg)
        back = pb.decode('test.Item', bytes)
    )");
    EXPECT_EQ(Eval("pb.type('test.Item')"), "true");
    EXPECT_EQ(Eval("pb.type('test.Nope')"), "false");
    EXPECT_EQ(Eval("back.id"), "7");
    EXPECT_EQ(Eval("back.name"), "sword");
    EXPECT_EQ(Eval("back.blob == '\\0\\1\\255'"), "true");
    EXPECT_EQ(Eval("table.concat(back.tags, ',')"), "3,1,4");
    // Decoding gives the enum's number even though the message was built with the name 'B'.
    EXPECT_EQ(Eval("back.kind"), "2");
    EXPECT_EQ(Eval("back.child.id"), "8");
    EXPECT_EQ(Eval("back.child.kind"), "1");
    EXPECT_EQ(Eval("back.child.child.name"), "deep");
    EXPECT_EQ(Eval("#back.items .. ':' .. back.items[2].id .. ':' .. back.items[2].tags[1]"), "2:2:9");
    EXPECT_EQ(Eval("back.score"), "2.5");
    EXPECT_EQ(Eval("back.flag"), "true");
    EXPECT_EQ(Eval("back.big"), "-1");  // uint64 keeps its bit pattern
    EXPECT_EQ(Eval("back.neg"), "-5");
    EXPECT_EQ(Eval("back.counts.hp + back.counts.mp"), "13");
    // Absent fields: scalars read as their defaults, sub-messages are absent, repeated fields empty.
    EXPECT_EQ(Eval("back.child.child.id"), "0");
    EXPECT_EQ(Eval("back.items[1].child"), "nil");
    EXPECT_EQ(Eval("#back.items[1].tags"), "0");
    // Encoding the decoded table gives the same bytes.
    EXPECT_EQ(Eval("pb.encode('test.Item', back) == bytes"), "true");
    // With no field set, the encoded message has no bytes at all.
    EXPECT_EQ(Eval("#pb.encode('test.Item', {})"), "0");
}

TEST_F(PbTest, BadInputFailsCleanly) {
    // A bad descriptor set is reported through a second return value, not as a raised error, so
    // select picks out the message.
    EXPECT_EQ(Eval("select(2, pb.load('not a descriptor set'))"), "malformed descriptor set");
    env.DoString("assert(pb.load(descriptors))");
    // Loading the same files again is fine.
    EXPECT_EQ(Eval("pb.load(descriptors)"), "true");
    struct Case {
        const char* code;
        const char* error;
    };
    // 2^40 is a whole number and so passes the type check, but not the int32 range. Three bytes of
    // 255 form a varint that never ends. In the '\10\5ab' row, five bytes are announced and two
    // are there.
    const Case cases[] = {
        {"pb.encode('test.Missing', {})", "unknown message type 'test.Missing'"},
        {"pb.encode('test.Item', {id = 'x'})", "field 'test.Item.id': integer expected, got string"},
        {"pb.encode('test.Item', {id = 2^40})", "value out of range for int32"},
        {"pb.encode('test.Item', {flag = 1})", "boolean expected"},
        {"pb.encode('test.Item', {kind = 'C'})", "no enum value named 'C'"},
        {"pb.encode('test.Item', {child = 5})", "table expected, got number"},
        {"pb.encode('test.Item', {tags = 5})", "table expected for a repeated field"},
        {"pb.encode('test.Item', {tags = {1, 'x'}})", "integer expected"},
        {"pb.encode('test.Item', 5)", "bad argument #2 to 'encode'"},
        {"pb.decode('test.Item', '\\255\\255\\255')", "malformed bytes for message 'test.Item'"},
        {"pb.decode('test.Item', '\\10\\5ab')", "malformed bytes"},  // length past the end
        {"pb.decode('test.Item')", "bad argument #2 to 'decode'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_NE(ErrorOf(c.code).find(c.error), std::string::npos) << ErrorOf(c.code);
    }
    // A message nested past the limit is refused both ways.
    env.DoString("deep = {} local t = deep for i = 1, 100 do t.child = {} t = t.child end");
    EXPECT_NE(ErrorOf("pb.encode('test.Item', deep)").find("nesting deeper"), std::string::npos);
    std::string nested;  // child { child { ... } } 90 deep: protobuf reads it, the module refuses it
    // The message is built from the inside out, because each level's length prefix needs the
    // finished size of what it wraps.
    for (int i = 0; i < 90; ++i) {
        std::string len;
        // Writes the size as a varint, seven bits at a time from the lowest: 200 becomes C8 01.
        // The exit test stands at the end so that the innermost size of 0 still writes one byte.
        for (size_t n = nested.size();; n >>= 7) {
            len += static_cast<char>((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
            if (n <= 0x7f) break;
        }
        // The tag 0x32 is field 6 shifted left by three bits plus wire type 2, a length-delimited
        // value.
        nested = "\x32" + len + nested;
    }
    env.Global().Set("nested", nested);
    // Ninety levels lie between the module's limit and protobuf's default of 100, so the refusal
    // has to come from the module.
    EXPECT_NE(ErrorOf("pb.decode('test.Item', nested)").find("nesting deeper than 64"), std::string::npos)
        << ErrorOf("pb.decode('test.Item', nested)");
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

}  // namespace
