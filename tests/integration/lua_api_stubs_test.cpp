// The reference's parameter names, sentences and examples, and the language-server annotations.
#include <gtest/gtest.h>

#include "binding/binding.h"
#include "engine/scene/world.h"
#include "host/lua_exports.h"
#include "luamods/luamods.h"

namespace {

// Checks what the registry can say about itself: runnable examples, the generated reference, the
// notes on types and members, and the language-server stubs. Each test fills its own registry with
// RegisterAllExports and asks it for one kind of output. Where that output is Lua, it is run in an
// environment rather than only compared as text.
TEST(LuaApiReference, EveryExampleRuns) {
    engine::WorldOptions o;
    o.loadPrefs = false;
    engine::World world(o);
    world.RegisterScene(0, "Docs", [] {});
    // The scene is loaded before any example runs, so that examples which touch scene objects have
    // a current scene.
    world.LoadSceneNow(0);
    binding::Registry r;
    mrv::RegisterAllExports(r);
    auto examples = r.Examples();
    ASSERT_GE(examples.size(), 4u);
    for (const auto& [cls, code] : examples) {
        // A new environment for each example keeps globals set by one from helping the next to
        // pass. The world is shared by all of them.
        binding::LuaEnv env;
        env.Install(r);
        EXPECT_NO_THROW(env.DoString(code, cls + " example")) << cls;
    }
}

TEST(LuaApiReference, NamesSentencesAndReturnsInTheDocument) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    std::string doc = binding::ApiDocument(r, luamods::ModulesMarkdown());
    for (const char* want : {
             "static `SetGameObjectActive(go: Engine.GameObject, isActive: boolean)` — Changes go's own "
             "active flag",
             "static `MD5(source: string) -> string` — MD5 of the text's UTF-8 bytes. Returns 32 lower-case",
             "```lua\nlocal H = CS.LuaHelper",
         })
        EXPECT_NE(doc.find(want), std::string::npos) << want;
}

// A note under a misspelt or removed member would never reach the reference; a member or type without
// one reaches it with nothing to say (`mrv docs lua-gaps` lists them).
TEST(LuaApiReference, EveryMemberHasANoteAndEveryNoteNamesAMember) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    EXPECT_EQ(r.StrayNotes(), std::vector<std::string>{});
    EXPECT_EQ(r.UnnotedMembers(), std::vector<std::string>{});
    EXPECT_EQ(r.UnsummarisedTypes(), std::vector<std::string>{});

    // A small type with deliberate gaps shows that the three queries do report something, since
    // the full registry above is expected to give empty lists.
    struct Thing {
        int size = 0;
        int Grow() { return ++size; }
    };
    binding::Registry small;
    small.Class<Thing>("Thing")
        .Constructor<>()
        .Field("size", &Thing::size)
        .Method("Grow", &Thing::Grow)
        .Note("new", "A thing of size 0.")
        .Note("Grwo", "Adds one to size.");
    // The misspelt Grwo matches no member and is therefore stray, while the note under "new" is
    // accepted as the constructor's.
    EXPECT_EQ(small.StrayNotes(), std::vector<std::string>{"Thing.Grwo"});
    // Grow is still without a note because its only one went to Grwo; size was never given one.
    EXPECT_EQ(small.UnnotedMembers(), (std::vector<std::string>{"Thing.Grow", "Thing.size"}));
    EXPECT_EQ(small.UnsummarisedTypes(), std::vector<std::string>{"Thing"});
}

TEST(LuaApiReference, StubsAndLuacheckConfigAreLuaThatNamesTheExports) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    std::string stubs = r.LuaStubs();
    const char* setActive =
        "---@param go CS.Engine.GameObject\n---@param isActive boolean\n"
        "function CS.LuaHelper.SetGameObjectActive(go, isActive) end";
    for (const char* want :
         {"---@class CS.LuaHelper", "---@class CS.Engine.Transform : CS.Engine.Component", setActive,
          "---@field position CS.Engine.Vector3", "function CS.Engine.GameObject:SetActive(",
          "---@enum CS.Engine.RuntimePlatform"})
        EXPECT_NE(stubs.find(want), std::string::npos) << want;
    // Both files are plain Lua: the stubs load (and define CS) and the luacheck configuration runs.
    binding::LuaEnv env;
    EXPECT_NO_THROW(env.DoString(stubs, "mrv_api.lua"));
    env.Global().Set("configText", r.LuacheckConfig());
    env.DoString("config = {}; assert(load(configText, '.luacheckrc', 't', config))()", "load config");
    auto std = env.DoString("return config.std, config.read_globals[1]");
    ASSERT_EQ(std.size(), 2u);
    EXPECT_EQ(std[0].As<std::string>(), "lua54");
    EXPECT_EQ(std[1].As<std::string>(), "await");
}

// Every name an environment's CS holds (namespaces, types, statics, enum values, functions) is declared
// in the luacheck configuration, and static properties that take a value are declared writable.
TEST(LuaApiReference, LuacheckConfigDeclaresAllOfCS) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    binding::LuaEnv env;
    env.Install(r);
    env.Global().Set("configText", r.LuacheckConfig());
    auto missing = env.DoString(R"(
        local config = {}
        assert(load(configText, ".luacheckrc", "t", config))()
        local missing = {}
        local function walk(t, decl, path)
          for k, v in next, t do
            if type(k) == "string" then
              local d = decl.fields and decl.fields[k]
              if not d then
                missing[#missing + 1] = path .. k
              elseif type(v) == "table" then
                walk(v, d, path .. k .. ".")
              end
            end
          end
        end
        walk(CS, config.read_globals.CS, "CS.")
        local setting = config.read_globals.CS.fields.Setting.fields.SERVER_RESOURCE_ADDR
        local time = config.read_globals.CS.fields.Engine.fields.Time.fields.time
        return table.concat(missing, " "), #missing, setting.read_only, time.read_only, time.other_fields
    )",
                                "walk CS");
    ASSERT_EQ(missing.size(), 5u);
    EXPECT_EQ(missing[0].As<std::string>(), "");
    EXPECT_EQ(missing[1].As<int64_t>(), 0);
    EXPECT_EQ(missing[2].As<bool>(), false);  // CS.Setting.SERVER_RESOURCE_ADDR = url
    EXPECT_TRUE(missing[3].IsNil());          // read-only: the default
    EXPECT_EQ(missing[4].As<bool>(), true);   // a value's own fields are not checked
}

}  // namespace
