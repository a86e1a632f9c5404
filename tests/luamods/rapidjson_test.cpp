/*
 * Converts Lua values to JSON text and back, with most of the work in keeping apart what Lua
 * tables blur: arrays from objects, null from nil, integers from floats. Bad text makes decode
 * return nil and a message, while a wrong argument type or a value that JSON cannot hold raises an
 * error. The tests share the module through the global json.
 */
#include "luamods/luamods_fixture.h"

namespace {

class RapidJsonTest : public LuaModsTest {
  protected:
    RapidJsonTest() { env.DoString("json = require('rapidjson')"); }
};

TEST_F(RapidJsonTest, EncodesLuaValues) {
    struct Case {
        const char* value;
        const char* json;
    };
    // A plain empty table becomes an object, so an empty array needs json.array. Keys 1 and 3
    // leave a hole, so that table is written as an object with text keys rather than as an array.
    const Case cases[] = {
        {"1", "1"},
        {"-2.5", "-2.5"},
        {"true", "true"},
        {"'a\"b\\n'", R"("a\"b\n")"},
        {"json.null", "null"},
        {"{1, 2, 3}", "[1,2,3]"},
        {"{a = 1}", R"({"a":1})"},
        {"{}", "{}"},
        {"json.array()", "[]"},
        {"json.array({})", "[]"},
        {"json.object({})", "{}"},
        {"{[1] = 'x', [3] = 'y'}", R"({"1":"x","3":"y"})"},
        {"{list = {json.null, false}}", R"({"list":[null,false]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string got = Eval(std::string("json.encode(") + c.value + ")");
        // Only the row with the hole contains "[3]", and it is also the only one with two keys, so
        // either order is accepted there.
        if (std::string(c.value).find("[3]") != std::string::npos) {
            // Key order of a Lua table is not fixed.
            EXPECT_TRUE(got == c.json || got == R"({"3":"y","1":"x"})") << got;
        } else {
            EXPECT_EQ(got, c.json);
        }
    }
    EXPECT_NE(Eval("json.encode({a = {1, 2}}, {pretty = true})").find("\n  \"a\": [\n"), std::string::npos);
}

TEST_F(RapidJsonTest, DecodeRoundTripsKeepingKinds) {
    // The big number is 2^53 + 1, which a double cannot hold, so reading it back exactly shows
    // that it stayed an integer.
    env.DoString(R"(
        v = json.decode('{"name":"mrv","list":[1,2.5,"x",null,true],"empty":[],"obj":{},"big":9007199254740993}')
        again = json.decode(json.encode(v))
    )");
    EXPECT_EQ(Eval("v.name"), "mrv");
    EXPECT_EQ(Eval("#v.list"), "5");
    EXPECT_EQ(Eval("v.list[2]"), "2.5");
    // The null has to be a real value: a nil in its place would leave a hole in the list and make
    // its length unreliable.
    EXPECT_EQ(Eval("v.list[4] == json.null"), "true");
    EXPECT_EQ(Eval("v.big"), "9007199254740993");
    // Empty arrays and objects keep their kind through a round trip.
    EXPECT_EQ(Eval("json.encode(v.empty)"), "[]");
    EXPECT_EQ(Eval("json.encode(v.obj)"), "{}");
    EXPECT_EQ(Eval("json.encode(again.list)"), R"([1,2.5,"x",null,true])");
    EXPECT_EQ(Eval("again.name"), "mrv");
}

TEST_F(RapidJsonTest, BadInputFailsCleanly) {
    // Bad text: nil and a message.
    const char* bad[] = {"{", "[1,]", "nul", "\"\\u12\"", "", "{\"a\" 1}"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Passing the text as a global avoids quoting it a second time for Lua.
        env.Global().Set("text", std::string(text));
        env.DoString("v, err = json.decode(text)");
        EXPECT_EQ(Eval("v"), "nil");
        EXPECT_NE(Eval("err").find("at byte"), std::string::npos) << Eval("err");
    }
    // Deep nesting is refused, not a crash.
    env.DoString("v, err = json.decode(string.rep('[', 100000) .. string.rep(']', 100000))");
    EXPECT_EQ(Eval("v"), "nil");
    EXPECT_NE(Eval("err").find("nesting deeper"), std::string::npos);
    // Numbers past the largest double are refused alike, whichever way the parser reaches them, just as
    // infinity cannot be encoded.
    for (const char* huge : {"5021e305", "1e400", "[1, -5021e305]", "{\"a\": 17976931348623159e292}"}) {
        SCOPED_TRACE(huge);
        env.Global().Set("text", std::string(huge));
        env.DoString("v, err = json.decode(text)");
        EXPECT_EQ(Eval("v"), "nil");
        EXPECT_NE(Eval("err").find("Number too big"), std::string::npos) << Eval("err");
    }
    EXPECT_NE(ErrorOf("json.encode(math.huge)").find("non-finite"), std::string::npos);
    // The largest double itself is still accepted and keeps all its digits.
    EXPECT_EQ(Eval("json.encode(json.decode('1.7976931348623157e308'))"), "1.7976931348623157e308");
    // Values JSON cannot hold are errors when encoding.
    EXPECT_NE(ErrorOf("json.encode(function() end)").find("cannot encode a value of type function"),
              std::string::npos);
    EXPECT_NE(ErrorOf("json.encode(0/0)").find("non-finite"), std::string::npos);
    // A table that contains itself would nest without end, so encoding has to stop with an error.
    EXPECT_NE(ErrorOf("t = {} t.self = t json.encode(t)").find("or a cycle"), std::string::npos);
    // Marking a table as an array does not drop its text keys; encoding refuses them instead of
    // losing data.
    EXPECT_NE(ErrorOf("json.encode(json.array({a = 1}))").find("non-sequence keys"), std::string::npos);
    EXPECT_NE(ErrorOf("json.decode({})").find("string expected"), std::string::npos);
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

}  // namespace
