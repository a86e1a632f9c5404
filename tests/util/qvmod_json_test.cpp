#include "util/qvmod_json.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "util/qvmod_json_extensions.h"

namespace {

using mrv::JsonArray;
using mrv::JsonObject;
using mrv::JsonValue;

TEST(QvModJSON, DecodesEveryKind) {
    JsonValue v = QvModJSON::jsonDecode(
        R"( {"s":"a\"b\\c\/\b\f\n\r\t\u00e9\ud83d\ude00", "n":-12.5e1, "i":42, "t":true, "f":false, "z":null,
             "a":[1,[],{}], "o":{"k":"v"}} )");
    ASSERT_TRUE(QvModJSON::lastDecodeSuccessful());
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), -1);
    EXPECT_EQ(QvModJSON::getLastErrorSnippet(), "");
    const JsonObject* o = v.AsObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(*o->at("s").AsString(), "a\"b\\c/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(*o->at("n").AsNumber(), -125.0);
    EXPECT_EQ(*o->at("i").AsNumber(), 42.0);
    EXPECT_EQ(*o->at("t").AsBool(), true);
    EXPECT_EQ(*o->at("f").AsBool(), false);
    EXPECT_TRUE(o->at("z").IsNull());
    EXPECT_EQ(o->at("a"), JsonValue(JsonArray{1, JsonArray{}, JsonObject{}}));
    EXPECT_EQ(o->at("o"), JsonValue(JsonObject{{"k", "v"}}));
}

TEST(QvModJSON, DecodeNullTextAndScalars) {
    EXPECT_TRUE(QvModJSON::jsonDecode(nullptr).IsNull());
    EXPECT_EQ(QvModJSON::jsonDecode("\"x\""), JsonValue("x"));
    EXPECT_EQ(QvModJSON::jsonDecode("  3 "), JsonValue(3));
    // One value from the start: what follows it is not read.
    EXPECT_EQ(QvModJSON::jsonDecode("[1] trailing"), JsonValue(JsonArray{1}));
    EXPECT_TRUE(QvModJSON::lastDecodeSuccessful());
    // A repeated key keeps the last value.
    EXPECT_EQ(QvModJSON::jsonDecode(R"({"k":1,"k":2})"), JsonValue(JsonObject{{"k", 2}}));
}

TEST(QvModJSON, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the machine has one.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(QvModJSON::jsonDecode("[1.5, -0.25e2, 1E3, 1e-400]"),
              JsonValue(JsonArray{1.5, -25.0, 1000.0, 0.0}));
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue(JsonArray{1.5, 0.1, 1e21, -0.0})), "[1.5,0.1,1e+21,-0]");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the C locale only";
}

TEST(QvModJSON, EncodesEscapes) {
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue("q\"b\\/\b\f\n\r\t\x01\x7f")),
              R"("q\"b\\/\b\f\n\r\t\u0001\u007f")");
    // Above code 126: "\u" and four lowercase hex digits; beyond the first plane, a surrogate pair.
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue("\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80")),
              R"("\u00e9\u4e16\ud83d\ude00")");
    // Bytes that are not UTF-8 become the replacement character.
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue("a\xFF"
                                              "b")),
              R"("a\ufffdb")");
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue()), "null");
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue(JsonObject{{"b", true}, {"a", JsonArray{}}})),
              R"({"a":[],"b":true})");
}

TEST(QvModJSON, RoundTrips) {
    const std::string texts[] = {
        R"({"list":[1,2.5,-3,true,false,null,"x"],"name":"\u00e9t\u00e9 \ud83d\ude00","nested":{"a":{"b":[[]]}}})",
        R"([])",
        R"({})",
        R"("\u0000\u001f")",
        R"([1.7976931348623157e+308,5e-324,1.2345678901234568e+30])",
    };
    // Written texts come out as they went in (object keys are kept sorted).
    for (const auto& text : texts) {
        JsonValue v = QvModJSON::jsonDecode(text);
        ASSERT_TRUE(QvModJSON::lastDecodeSuccessful()) << text;
        auto encoded = QvModJSON::jsonEncode(v);
        ASSERT_TRUE(encoded) << text;
        EXPECT_EQ(*encoded, text);
        EXPECT_EQ(QvModJSON::jsonDecode(*encoded), v);
    }
}

TEST(QvModJSON, MalformedUtf8ReadsAsReplacementCharacters) {
    // Raw bytes that are not UTF-8 decode as U+FFFD, so what is read always writes and reads back equal.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"\"a\xFF"
         "b\"",
         "a\xEF\xBF\xBD"
         "b"},
        {"\"\xC3\"", "\xEF\xBF\xBD"},
        {"\"\xE4\xB8\x96\xEF\xBF\xBD\"", "\xE4\xB8\x96\xEF\xBF\xBD"},
        {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        JsonValue v = QvModJSON::jsonDecode(c.text);
        ASSERT_TRUE(QvModJSON::lastDecodeSuccessful());
        EXPECT_EQ(v, JsonValue(c.expected));
        EXPECT_EQ(QvModJSON::jsonDecode(*QvModJSON::jsonEncode(v)), v);
    }
}

// Strings and numbers each have a fast path and a general one; every case must read the same either way
// (the general path's result is the expected value, written out here).
TEST(QvModJSON, FastAndGeneralPathsAgree) {
    const struct {
        std::string text, expected;
    } strings[] = {
        {R"("ab\ncd\u00e9\u20ac\/\"x")", "ab\ncd\xC3\xA9\xE2\x82\xAC/\"x"},
        {R"("0123456789abcdef\t")", "0123456789abcdef\t"},
        {R"("k\u0041\u0000z")", std::string("kA\0z", 4)},
        {"\"a\\n\xC3\xA9\\u0041\"",
         "a\n\xC3\xA9"
         "A"},                                              // a byte past ASCII after an escape
        {R"("x\n\ud83d\ude00y")", "x\n\xF0\x9F\x98\x80y"},  // a surrogate pair after an escape
        {R"("x\t\udc00")", "x\t\xEF\xBF\xBD"},              // a lone low surrogate
        {R"("")", ""},
        {R"("abc")", "abc"},
        {R"("abcdefgh")", "abcdefgh"},
        {R"("abcdefghijklmnopq")", "abcdefghijklmnopq"},
    };
    for (const auto& c : strings) {
        JsonValue v = QvModJSON::jsonDecode(c.text);
        ASSERT_TRUE(QvModJSON::lastDecodeSuccessful()) << c.text;
        EXPECT_EQ(v, JsonValue(c.expected)) << c.text;
    }
    const struct {
        const char* text;
        int failAt;
    } badStrings[] = {{R"("ab\n\x")", 5}, {R"("ab\n\u12g4")", 5}, {"\"ab\\n\x01\"", 5}, {R"("ab\n)", 5}};
    for (const auto& c : badStrings) {
        QvModJSON::jsonDecode(std::string(c.text));
        EXPECT_EQ(QvModJSON::getLastErrorIndex(), c.failAt) << c.text;
    }
    const struct {
        const char* text;
        double expected;
    } numbers[] = {
        {"123.45", 123.45},
        {"-0.001", -0.001},
        {"-123.25e-1", -12.325},
        {"1e22", 1e22},
        {"1e23", 1e23},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740993.0},
        {"123456789012345678901234", 123456789012345678901234.0},
        {"5e-324", 5e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"2.5E+3", 2500},
        {"-0.0", -0.0},
        {"0.000000000000000000000000001", 1e-27},
        {"5.", 5},
        {"1.5e-400", 0},
    };
    for (const auto& c : numbers) {
        JsonValue v = QvModJSON::jsonDecode(std::string(c.text));
        ASSERT_TRUE(QvModJSON::lastDecodeSuccessful()) << c.text;
        ASSERT_TRUE(v.IsNumber()) << c.text;
        EXPECT_EQ(*v.AsNumber(), c.expected) << c.text;
        EXPECT_EQ(std::signbit(*v.AsNumber()), std::signbit(c.expected)) << c.text;
    }
    for (const char* bad : {"1.2.3", "1e", "1e+", "-", "1-2", "2.5e400"}) {
        QvModJSON::jsonDecode(std::string(bad));
        EXPECT_FALSE(QvModJSON::lastDecodeSuccessful()) << bad;
    }
}

// Records of one shape share their keys and their order; any change of keys, order, count or a repeated
// key must still give each object its own members in key order.
TEST(QvModJSON, RecordsOfOneShapeAndTheirVariants) {
    const std::string text =
        R"([{"b":1,"a":2},{"b":3,"a":4},{"b":5,"c":6},{"b":7,"a":8,"a":9},{"b":10},{"b":11,"a":12},)"
        R"({"a":1,"b":{"y":1,"x":2}},{"a":2,"b":{"y":3,"x":4,"w":5}},{"a":3,"b":{"y\u0041":6,"x":7}},)"
        R"({"b\n":1,"a":2},{"b\n":3,"a":4}])";
    mrv::JsonDocument doc = QvModJSON::jsonDecode(text);
    ASSERT_TRUE(QvModJSON::lastDecodeSuccessful());
    auto keys = [](mrv::JsonNode n) {
        std::string out;
        for (size_t i = 0; i < n.Size(); ++i)
            out += std::string(n.Key(i)) + "=" +
                   (n[i].IsObject() ? "{}" : std::to_string(int(n[i].Number()))) + " ";
        return out;
    };
    const char* expected[] = {"a=2 b=1 ",  "a=4 b=3 ",  "b=5 c=6 ",  "a=9 b=7 ",   "b=10 ",     "a=12 b=11 ",
                              "a=1 b={} ", "a=2 b={} ", "a=3 b={} ", "a=2 b\n=1 ", "a=4 b\n=3 "};
    mrv::JsonNode root = doc.Root();
    ASSERT_EQ(root.Size(), std::size(expected));
    for (size_t i = 0; i < root.Size(); ++i) EXPECT_EQ(keys(root[i]), expected[i]) << "object " << i;
    EXPECT_EQ(keys(root[6].Find("b")), "x=2 y=1 ");
    EXPECT_EQ(keys(root[7].Find("b")), "w=5 x=4 y=3 ");
    EXPECT_EQ(keys(root[8].Find("b")), "x=7 yA=6 ");
    EXPECT_EQ(root[3].Find("a").Number(), 9);
}

TEST(QvModJSON, DocumentMembersAreInKeyOrderAndARepeatedKeyKeepsItsLastValue) {
    const mrv::JsonDocument doc =
        QvModJSON::jsonDecode(R"({"b":1,"a":{"z":[true,null,"s"],"y":2},"c":3,"b":4,"":5,"\u00e9":6,"B":7})");
    ASSERT_TRUE(QvModJSON::lastDecodeSuccessful());
    const mrv::JsonNode root = doc.Root();
    ASSERT_TRUE(root.IsObject());
    std::vector<std::string> keys;
    for (size_t i = 0; i < root.Size(); ++i) keys.emplace_back(root.Key(i));
    // Byte order, as the keys of a JsonObject: "" < "B" < "a" < "b" < "c" < "\xc3\xa9".
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "b", "c", "\xc3\xa9"}));
    EXPECT_EQ(root.Find("b").Number(), 4);
    EXPECT_EQ(root.Find("").Number(), 5);
    EXPECT_EQ(root.Find("\xc3\xa9").Number(), 6);
    EXPECT_FALSE(root.Find("d").Found());
    EXPECT_FALSE(root.Find("a").Find("x").Found());
    const mrv::JsonNode z = root.Find("a").Find("z");
    ASSERT_EQ(z.Size(), 3u);
    EXPECT_TRUE(z[0].Bool());
    EXPECT_TRUE(z[1].IsNull() && z[1].Found());
    EXPECT_EQ(z[2].String(), "s");
    EXPECT_FALSE(z[3].Found());
    // The plain value reads the same.
    EXPECT_EQ(doc.ToValue(), QvModJSON::jsonDecode(*QvModJSON::jsonEncode(doc.ToValue())).ToValue());
    EXPECT_EQ(doc.ToValue().AsObject()->size(), 6u);
    // A moved document keeps its nodes; a failed decode is a null document.
    mrv::JsonDocument moved = QvModJSON::jsonDecode(R"({"k":"v"})");
    mrv::JsonDocument other = std::move(moved);
    EXPECT_EQ(other.Root().Find("k").String(), "v");
    EXPECT_TRUE(QvModJSON::jsonDecode("{").IsNull());
}

TEST(QvModJSON, NonFiniteNumbersCannotBeWritten) {
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
    EXPECT_EQ(QvModJSON::jsonEncode(JsonValue(JsonArray{1, std::numeric_limits<double>::infinity()})),
              std::nullopt);
}

struct BadCase {
    const char* text;
    int index;
};

TEST(QvModJSON, ErrorsGiveTheFailingIndex) {
    const BadCase cases[] = {
        {"", 0},
        {"   ", 3},
        {"{\"a\":1", 6},  // unterminated object
        {"[1,2", 4},      // unterminated array
        {"[1,]", 3},      // a comma before the end
        {"[,1]", 1},
        {"{\"a\" 1}", 5},  // no colon
        {"{a:1}", 1},      // key not a string
        {"{\"a\":1,}", 7},
        {"[1 2]", 3},
        {"\"abc", 4},      // unterminated string
        {"\"a\\qb\"", 2},  // unknown escape
        {"\"\\u12G4\"", 1},
        {"\"a\nb\"", 2},  // raw control character
        {"tru", 0},
        {"nul", 0},
        {"[falsy]", 1},
        {"-", 0},
        {"[1.2.3]", 1},
        {"1e999", 0},  // out of range
        {"[5021e305]", 1},
        {"[1e5e]", 1},
        {"}", 0},
        {"@", 0},
    };
    for (const auto& c : cases) {
        JsonValue v = QvModJSON::jsonDecode(c.text);
        EXPECT_TRUE(v.IsNull()) << c.text;
        EXPECT_FALSE(QvModJSON::lastDecodeSuccessful()) << c.text;
        EXPECT_EQ(QvModJSON::getLastErrorIndex(), c.index) << c.text;
    }
    // Out of range by its digits, whatever the sign of its exponent: refused; a tiny one reads as zero.
    EXPECT_TRUE(QvModJSON::jsonDecode("[1" + std::string(340, '0') + "e-3]").IsNull());
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), 1);
    EXPECT_EQ(QvModJSON::jsonDecode("[0." + std::string(300, '0') + "1e-30]"), JsonValue(JsonArray{0.0}));
    // A success clears the error again.
    QvModJSON::jsonDecode("1");
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), -1);
}

TEST(QvModJSON, ErrorSnippet) {
    const std::string text = R"({"first":1,"second":2,"third":3,"fourth":{"x":)";
    QvModJSON::jsonDecode(text);
    const int index = QvModJSON::getLastErrorIndex();
    EXPECT_EQ(index, static_cast<int>(text.size()));
    // From index - 5 to the last character.
    EXPECT_EQ(QvModJSON::getLastErrorSnippet(), text.substr(text.size() - 5));

    const std::string mid = R"({"first":1,"second" 2,"third":3,"fourth":4,"fifth":5})";
    QvModJSON::jsonDecode(mid);
    ASSERT_EQ(QvModJSON::getLastErrorIndex(), 20);
    EXPECT_EQ(QvModJSON::getLastErrorSnippet(), mid.substr(15, 21));  // 21 characters around the failure
    EXPECT_EQ(QvModJSON::getLastErrorSnippet().size(), 21u);

    QvModJSON::jsonDecode("");
    EXPECT_EQ(QvModJSON::getLastErrorSnippet(), "");
    QvModJSON::jsonDecode("x");
    EXPECT_EQ(QvModJSON::getLastErrorSnippet(), "x");
    // A null text keeps the index but has no text to cut.
    QvModJSON::jsonDecode(nullptr);
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), 0);
    EXPECT_EQ(QvModJSON::getLastErrorSnippet(), "");
}

TEST(QvModJSON, NestingIsBounded) {
    const int max = QvModJSON::MAX_DEPTH;
    const std::string ok = std::string(max, '[') + std::string(max, ']');
    JsonValue v = QvModJSON::jsonDecode(ok);
    EXPECT_TRUE(QvModJSON::lastDecodeSuccessful());
    EXPECT_EQ(QvModJSON::jsonEncode(v), ok);

    const std::string deep = std::string(max + 1, '[') + std::string(max + 1, ']');
    EXPECT_TRUE(QvModJSON::jsonDecode(deep).IsNull());
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), max);  // the bracket one level too deep
    std::string objects;
    for (int i = 0; i <= max; ++i) objects += "{\"k\":";
    QvModJSON::jsonDecode(objects + "1" + std::string(max + 1, '}'));
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), max * 5);

    // Far deeper input fails the same way, without exhausting the stack.
    QvModJSON::jsonDecode(std::string(1000000, '['));
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), max);

    // Values built in code that nest too deep are refused by the writer.
    JsonValue built;
    for (int i = 0; i <= max; ++i) built = JsonValue(JsonArray{std::move(built)});
    EXPECT_EQ(QvModJSON::jsonEncode(built), std::nullopt);
}

TEST(QvModJSON, ErrorStateIsPerThread) {
    QvModJSON::jsonDecode("[oops");
    std::thread([] {
        QvModJSON::jsonDecode("[1]");
        EXPECT_TRUE(QvModJSON::lastDecodeSuccessful());
    }).join();
    EXPECT_EQ(QvModJSON::getLastErrorIndex(), 1);
}

TEST(QvModJSONExtensions, Conversions) {
    EXPECT_EQ(QvModJSONExtensions::toJson(JsonObject{{"a", 1}}), R"({"a":1})");
    EXPECT_EQ(QvModJSONExtensions::toJson(JsonArray{"x", nullptr}), R"(["x",null])");
    EXPECT_EQ(QvModJSONExtensions::arrayListFromJson("[1,2]"), (JsonArray{1, 2}));
    EXPECT_EQ(QvModJSONExtensions::arrayListFromJson(R"({"a":1})"), std::nullopt);
    EXPECT_EQ(QvModJSONExtensions::hashtableFromJson(R"({"a":1})"), (JsonObject{{"a", 1}}));
    EXPECT_EQ(QvModJSONExtensions::hashtableFromJson("[1]"), std::nullopt);
    EXPECT_EQ(QvModJSONExtensions::hashtableFromJson("{broken"), std::nullopt);
}

}  // namespace
