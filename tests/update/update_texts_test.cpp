// Version comparison, launch texts, size texts and the escaping of values put into Lua statements.
#include <gtest/gtest.h>

#include "binding/lua_env.h"
#include "binding/lua_ref.h"
#include "update/assetbundle_updater.h"
#include "update/build_utils.h"
#include "update/language_manager.h"
#include "update/update_files.h"

namespace {

// `newer` is true when b is a later version than a. Parts compare as numbers: "1.2.3" against
// "1.10.0" is newer because 10 > 2, while as text "10" would sort before "2". A fourth part is
// ignored, and a version with fewer than three parts or a non-numeric one never counts as an
// update, whichever side it is on.
TEST(BuildUtils, ComparesTheFirstThreeParts) {
    struct Case {
        const char *a, *b;
        bool newer;
    } cases[] = {
        {"1.2.3", "1.2.4", true},  {"1.2.4", "1.2.3", false}, {"1.2.3", "1.2.3", false},
        {"1.2.9", "1.3.0", true},  {"2.0.0", "1.9.9", false}, {"1.2.3.9", "1.2.3.1", false},
        {"1.2", "1.2.3", false},   {"1.2.3", "1.2", false},   {"1.2.x", "1.2.3", false},
        {"1.2.3", "1.10.0", true}, {"", "1.0.0", false},      {"0.0.1", "0.0.1.7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildUtils::CheckIsNewVersion(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

// An unknown or empty key gives an empty string, not an error. The {0} in temp7 comes back
// unfilled, so the caller has to put the size in.
TEST(LanguageManager, KnownAndUnknownKeys) {
    EXPECT_EQ(LanguageManager::get("temp4"), "重试");
    EXPECT_EQ(LanguageManager::get("temp7"), "本次更新需要下载{0}资源！");
    EXPECT_EQ(LanguageManager::get("temp18"), "正在准备资源......");
    EXPECT_EQ(LanguageManager::get("temp19"), "");
    EXPECT_EQ(LanguageManager::get(""), "");
}

// The switch to M happens at exactly 1024 KB. Zero is written without a decimal, while 1024 gives
// "1.0M".
TEST(AssetbundleUpdater, KBSizeToString) {
    EXPECT_EQ(AssetbundleUpdater::KBSizeToString(512.5), "512.5K");
    EXPECT_EQ(AssetbundleUpdater::KBSizeToString(1536), "1.5M");
    EXPECT_EQ(AssetbundleUpdater::KBSizeToString(1024), "1.0M");
    EXPECT_EQ(AssetbundleUpdater::KBSizeToString(0), "0K");
}

// Whatever the text, Lua reads back exactly the same bytes from the escaped literal.
TEST(LuaStringBody, RoundTripsThroughBothQuoteKinds) {
    binding::LuaEnv env;
    // The text with the nul is given its length of 5, as it would otherwise end at the nul. The
    // last one begins with a quote that would close a single-quoted literal if it weren't escaped.
    const std::string texts[] = {"plain",
                                 "it's",
                                 "say \"hi\"",
                                 "a\\b",
                                 "line\nbreak\r\n",
                                 std::string("nul\0x", 5),
                                 "\x01\x1f\x7f",
                                 "中文",
                                 "]]",
                                 "'); os.exit(1) --"};
    for (const std::string& t : texts) {
        // The same escaped body goes into both kinds of literal, so it has to escape both quote
        // characters whichever one the caller uses.
        auto single = env.DoString("return '" + mrv::LuaStringBody(t) + "'");
        auto dbl = env.DoString("return \"" + mrv::LuaStringBody(t) + "\"");
        ASSERT_EQ(single.size(), 1u);
        EXPECT_EQ(single[0].As<std::string>(), t);
        EXPECT_EQ(dbl[0].As<std::string>(), t);
    }
}

}  // namespace
