// The demo's characters part, run from its content file frame by frame as the game runs it.
#include <fstream>
#include <sstream>

#include "characters_fixture.h"

namespace {

using DemoPart = CharactersTest;

TEST_F(DemoPart, PlayerWalksJumpsTwiceAndStepsUpWhileTheMonsterWanders) {
    std::ifstream in(std::string(MRV_SOURCE_DIR) +
                     "/content/demo/AssetsPackage/MapA/Demo/CharacterDemo.lua.bytes");
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened raises nothing and leaves the text empty, so it is caught here.
    ASSERT_FALSE(text.str().empty());
    auto part = env.DoString(text.str(), "Demo.CharacterDemo");
    ASSERT_FALSE(part.empty());
    // The script's first return value is made global so that the Lua strings below can reach it by
    // name.
    env.Global().Set("CharacterDemo", part[0]);
    Run("demo = coroutine.create(CharacterDemo.steps)");
    int frames = 0;
    // The cap ends the loop if the coroutine never finishes.
    while (Eval("coroutine.status(demo)") != "dead" && frames < 400) {
        // resume returns false and a message instead of raising, so assert turns a failure inside
        // the coroutine into an error.
        Run("local ok, err = coroutine.resume(demo) assert(ok, err)");
        Frames(1);
        ++frames;
    }
    // The resume that finishes the coroutine is counted too: 240 yields and the final return.
    EXPECT_EQ(frames, 241);
    const char* checks[] = {
        "CharacterDemo.result.landed",
        "CharacterDemo.result.jumps == 2 and CharacterDemo.result.doubleJump",
        "CharacterDemo.result.onStep",
        "CharacterDemo.result.monsterMoved",
        "CharacterDemo.result.player.x > 16 and Near(CharacterDemo.result.player.y, -0.05, 1e-5)",
        "CharacterDemo.goal.min.x > 0",  // the goal camera's range narrowed by its view
    };
    for (const char* c : checks) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Eval(c), "true");
    }
}

}  // namespace
