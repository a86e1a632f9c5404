// LuaScriptParms: typed getters over named text parameters, and the number and boolean parsing.
#include "lua/lua_script_parms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>

#include "lua_fixture.h"

namespace {

// The value field is compared only when ok is true, so the zeros in the refused rows are mere
// fillers.
struct NumberCase {
    std::string text;
    bool ok;
    double value;
};

// Accepted text may have outer whitespace, a sign and commas after the first digit of the integer
// part, while a comma in front or after the decimal mark is refused. Size is no reason to refuse:
// overflow gives infinity and underflow zero. In the row with 400 zeros and e500, the 1 stands at
// decimal place 401, so the result is 10^(500-401) = 1e99.
const NumberCase kNumbers[] = {
    {"2.5", true, 2.5},
    {" -2.5 ", true, -2.5},
    {"+3", true, 3},
    {"1e3", true, 1000},
    {"1.5E-2", true, 0.015},
    {".5", true, 0.5},
    {"5.", true, 5},
    {"1,000.25", true, 1000.25},
    {"\t42\n", true, 42},
    {"1e400", true, INFINITY},
    {"1e-400", true, 0},
    // The magnitude is that of the first significant digit, however many digits surround the exponent.
    {"1" + std::string(340, '0') + "e-3", true, INFINITY},
    {"-0.0000000001e-320", true, -0.0},
    {"0." + std::string(400, '0') + "1e500", true, 1e99},
    {"0." + std::string(400, '0') + "1e-5", true, 0},
    {"-Infinity", true, -INFINITY},
    {"", false, 0},
    {"   ", false, 0},
    {"fast", false, 0},
    {"2,5.1.", false, 0},
    {"1.2.3", false, 0},
    {",5", false, 0},
    {"1e", false, 0},
    {"0x10", false, 0},
    {"inf", false, 0},
    {"2.5f", false, 0},
    {"- 2", false, 0},
    {"1.5,0", false, 0},
};

TEST(ParmParsing, NumbersReadTheSameWhateverTheLocale) {
    // A locale whose decimal mark is a comma must not change how "2.5" reads.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale object owns the new facet through its reference count, so nothing deletes it
    // here.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A stream takes the global locale when it is constructed, so the probe has to come after the
    // switch. With a comma as decimal mark, extraction stops at the dot and yields 2.
    std::istringstream probe("2.5");
    double streamed = 0;
    probe >> streamed;
    EXPECT_NE(streamed, 2.5);  // the locale is really in force for locale-aware parsers
    for (const NumberCase& c : kNumbers) {
        auto v = mrv::ParseInvariantNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    // NaN equals nothing, itself included, so it can't be a row of the table. The fallback of 0
    // turns a refusal into a failed check.
    EXPECT_TRUE(std::isnan(mrv::ParseInvariantNumber(" NaN ").value_or(0)));
    // The locale is process-wide and would leak into later tests. The checks above are EXPECT, not
    // ASSERT, so a failure still reaches this line.
    std::locale::global(previous);
}

TEST(ParmParsing, BooleansAcceptTrueAndFalseInAnyCase) {
    EXPECT_EQ(mrv::ParseBool("True"), true);
    EXPECT_EQ(mrv::ParseBool("  fALSE \t"), false);
    EXPECT_EQ(mrv::ParseBool("TRUE"), true);
    EXPECT_FALSE(mrv::ParseBool("1"));
    EXPECT_FALSE(mrv::ParseBool("yes"));
    EXPECT_FALSE(mrv::ParseBool("tru"));
    EXPECT_FALSE(mrv::ParseBool(""));
}

TEST(ParmGetters, FirstParsableEntryOfTheExactNameWins) {
    LuaScriptParms p;
    // The number getter passes over "fast" and takes 2.5, the first entry that parses, while the
    // string getter takes "fast" because any text will do. An empty text counts too, so "label"
    // does not fall through to "second".
    p.parms = {{"speed", "fast"}, {"Speed", "9"},   {"speed", "2.5"}, {"speed", "7"},
               {"on", "maybe"},   {"on", " true "}, {"label", ""},    {"label", "second"}};
    EXPECT_DOUBLE_EQ(p.getNumberParm("speed"), 2.5);
    EXPECT_EQ(p.getStringParm("speed"), "fast");
    EXPECT_DOUBLE_EQ(p.getNumberParm("Speed"), 9);
    EXPECT_DOUBLE_EQ(p.getNumberParm("none"), 0);
    EXPECT_TRUE(p.getBoolParm("on"));
    EXPECT_FALSE(p.getBoolParm("speed"));
    EXPECT_EQ(p.getStringParm("label"), "");
    EXPECT_EQ(p.getStringParm("none"), "");
}

using ParmsFromLua = luatest::LuaHostTest;

TEST_F(ParmsFromLua, ScriptsReadAndSetParameters) {
    auto go = engine::GameObject::Create("parms");
    auto p = go->AddComponent<LuaScriptParms>();
    p->parms = {{"hp", "12.5"}};
    env().Global().Set("P", p.shared());
    EXPECT_DOUBLE_EQ(Eval<double>("P:getNumberParm('hp')"), 12.5);
    EXPECT_EQ(Eval<std::string>("P.parms[1].name"), "hp");
    // Assigning a Lua table replaces the whole list, which is why "hp" reads as 0 afterwards.
    env().DoString("local i = CS.ParmInfo() i.name = 'boss' i.value = 'True' P.parms = {i}");
    EXPECT_TRUE(p->getBoolParm("boss"));
    EXPECT_DOUBLE_EQ(p->getNumberParm("hp"), 0);
}

}  // namespace
