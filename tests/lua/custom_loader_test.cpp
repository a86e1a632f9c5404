// The script loader: module names to package paths, and what it logs when a script is not there.
#include <gtest/gtest.h>

#include "binding/lua_string.h"
#include "engine/assets/text_asset.h"
#include "lua_fixture.h"

namespace {

// One row gives a module name as a script writes it in require, the file name the loader turns it
// into, and the package path looked up for it.
struct NameCase {
    const char* module;
    const char* rewritten;
    const char* packagePath;
};

// The rows fix the order of the folder rules. A name ending in DB goes under aulgifnoc, even
// inside Launcher; other names in Launcher go under UIPackages/Login; the rest go under MapA. The
// package path is that folder, the rewritten name and ".bytes".
const NameCase kNames[] = {
    {"GameMain", "GameMain.lua", "MapA/GameMain.lua.bytes"},
    {"a.b.c", "a/b/c.lua", "MapA/a/b/c.lua.bytes"},
    {"x", "x.lua", "MapA/x.lua.bytes"},
    {"x.lua", "x.lua", "MapA/x.lua.bytes"},
    {"a.lua.b.lua", "a/b.lua", "MapA/a/b.lua.bytes"},      // every ".lua" goes when the name ends with one
    {"a.lua.b", "a/lua/b.lua", "MapA/a/lua/b.lua.bytes"},  // otherwise the dots are only separators
    {"Launcher.LauncherMain", "Launcher/LauncherMain.lua",
     "UIPackages/Login/Launcher/LauncherMain.lua.bytes"},
    {"Launcher.Foo", "Launcher/Foo.lua", "UIPackages/Login/Launcher/Foo.lua.bytes"},
    {"Launcher.ItemDB", "Launcher/ItemDB.lua", "aulgifnoc/Launcher/ItemDB.lua.bytes"},  // DB rule first
    {"Config.ItemDB", "Config/ItemDB.lua", "aulgifnoc/Config/ItemDB.lua.bytes"},
    {"Config.Itemdb", "Config/Itemdb.lua", "MapA/Config/Itemdb.lua.bytes"},  // case-sensitive
    {"launcher.Foo", "launcher/Foo.lua", "MapA/launcher/Foo.lua.bytes"},     // case-sensitive
    {"Lua.HotfixMain", "Lua/HotfixMain.lua", "MapA/Lua/HotfixMain.lua.bytes"},
    {"LauncherDB", "LauncherDB.lua", "aulgifnoc/LauncherDB.lua.bytes"},
};

TEST(ScriptNames, ModuleNamesMapToPackagePaths) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(mrv::RewriteModuleName(c.module), c.rewritten) << c.module;
        EXPECT_EQ(mrv::ScriptPackagePath(c.module), c.packagePath) << c.module;
    }
}

TEST(ScriptNames, StatementTextIsEscapedForALuaLiteral) {
    EXPECT_EQ(binding::EscapeLuaString("a.b"), "a.b");
    // The quote gets a backslash, so the text cannot end the literal early and the rest stays part
    // of the string.
    EXPECT_EQ(binding::EscapeLuaString("x') os.exit() --"), "x\\') os.exit() --");
    // Quote, backslash and newline become two-character escapes. The control byte becomes three
    // decimal digits, so a digit following it could not be read as part of the number.
    EXPECT_EQ(binding::EscapeLuaString("q\"\\\n\x01"), "q\\\"\\\\\\n\\001");
}

using CustomLoaderTest = luatest::LuaHostTest;

TEST_F(CustomLoaderTest, ReturnsCachedBytesUnchangedAndRewritesTheName) {
    // A byte order mark, a CRLF line end and control bytes would each show up if the loader
    // treated the script as text instead of bytes.
    const std::string source = "\xEF\xBB\xBFreturn {v = 1}\r\n-- \x01\x02 kept as is";
    AddScript("Launcher.Foo", source);
    std::string path = "Launcher.Foo";
    auto bytes = LuaManager::CustomLoader(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, source);
    // The path argument goes in as the module name and comes back as the rewritten file name.
    EXPECT_EQ(path, "Launcher/Foo.lua");
}

TEST_F(CustomLoaderTest, UnmappedScriptIsLoggedAndRequireFailsThroughSafeDoString) {
    std::string path = "Missing.Thing";
    EXPECT_FALSE(LuaManager::CustomLoader(path));
    EXPECT_TRUE(HasLine("MapAssetPath failed : MapA/Missing/Thing.lua.bytes"));

    // Cleared so that the message from the direct call above cannot satisfy the checks on
    // LoadScript, which reaches the same loader through require.
    lines.clear();
    lua().LoadScript("Missing.Thing");
    EXPECT_TRUE(HasLine("MapAssetPath failed : MapA/Missing/Thing.lua.bytes"));
    EXPECT_EQ(CountErrors("SafeDoString Error : require('Missing.Thing')"), 1);
    EXPECT_EQ(CountErrors("module 'Missing.Thing' not found"), 1);
}

TEST_F(CustomLoaderTest, MappedButNotCachedOrNotATextAssetAsksForThePreload) {
    const std::string want =
        "Load lua script failed : MapA/Cold.lua.bytes, You should preload lua assetbundle first!!!";
    // The path now resolves, so the lookup gets past the mapping and stops at the empty cache,
    // which has its own message.
    MapOnly("MapA/Cold.lua.bytes");
    std::string path = "Cold";
    EXPECT_FALSE(LuaManager::CustomLoader(path));
    EXPECT_TRUE(HasLine(want));

    lines.clear();
    // A game object in the cache under the script's path counts as no script and gives the same
    // message as an empty cache.
    auto notText = std::make_shared<engine::GameObject>();
    AssetBundleManager::Instance()->AddAssetCache("MapA/Cold.lua.bytes",
                                                  engine::Ref<engine::Object>(notText));
    // The name is set again because the loader may have rewritten it in the call before.
    path = "Cold";
    EXPECT_FALSE(LuaManager::CustomLoader(path));
    EXPECT_TRUE(HasLine(want));
}

TEST_F(CustomLoaderTest, RequireUsesTheLoaderAndNamesTheChunkByItsPath) {
    AddScript("Demo.Boom", "local M = {}\nfunction M.Go() error('boom') end\nreturn M");
    lua().SafeDoString("require('Demo.Boom').Go()");
    EXPECT_EQ(CountErrors("Demo/Boom.lua:2: boom"), 1);
}

}  // namespace
