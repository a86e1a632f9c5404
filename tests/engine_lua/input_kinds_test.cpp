// CS.Engine kinds with little behaviour, as the scripts use them: event delivery up the hierarchy, the
// video player's clock, particle bursts, built-in resources waited on by a frame task.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "lua_fixture.h"

namespace {

class InputKindsLua : public EngineLuaTest {
  protected:
    // One frame is 0.02 s on the virtual clock, so 50 frames make one second.
    void Frames(int n) { world.RunFrames(n); }
};

TEST_F(InputKindsLua, ExecuteHierarchyGivesTheObjectThatHandledTheEvent) {
    Run(R"(
        E = CS.Engine
        X = E.ExecuteEvents
        clicks = 0
        button = E.GameObject("button")
        button:AddComponent(E.Button).onClick:AddListener(function() clicks = clicks + 1 end)
        label = E.GameObject("label")
        label.transform:SetParent(button.transform)
        lone = E.GameObject("lone")
        data = E.PointerEventData()
    )");
    // The rows share one click counter. ExecuteHierarchy climbs from the label to its parent
    // button and returns the object that handled the event, while Execute tries the given object
    // alone and returns a boolean. A nil target gives nil or false, not an error.
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"X.ExecuteHierarchy(label, data, X.pointerClickHandler) == button", "true"},
        {"X.ExecuteHierarchy(button, data, X.pointerClickHandler) == button", "true"},
        {"X.ExecuteHierarchy(lone, data, X.pointerClickHandler)", "nil"},
        {"X.ExecuteHierarchy(nil, data, X.pointerClickHandler)", "nil"},
        {"X.Execute(label, data, X.pointerClickHandler)", "false"},
        {"X.Execute(button, data, X.pointerClickHandler)", "true"},
        {"X.Execute(nil, data, X.pointerClickHandler)", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.expected) << c.call;
    // Three rows reach the button's listener: the two ExecuteHierarchy calls that return the
    // button, and Execute on the button itself.
    EXPECT_EQ(Eval("clicks"), "3");
    Run("button:SetActive(false)");
    // The label is still a child of the button, but an inactive button handles nothing, so the
    // climb ends without a handler.
    EXPECT_EQ(Eval("X.ExecuteHierarchy(label, data, X.pointerClickHandler)"), "nil");
    EXPECT_NE(ErrorOf("X.Execute(button, data, 'clickHandler')").find("unknown event handler 'clickHandler'"),
              std::string::npos);
}

TEST_F(InputKindsLua, VideoClockWrapsLargeTimesInOneStepAndStopsAtTheEnd) {
    Run(R"(
        E = CS.Engine
        loops = 0
        v = E.GameObject("v"):AddComponent(E.VideoPlayer)
        v.length = 2
        v.isLooping = true
        v.loopPointReached:AddListener(function() loops = loops + 1 end)
        v.time = 1e20  -- a step of one second would never get back below the length
        v:Play()
    )");
    Frames(1);
    // Lua's "and" yields its last operand when the others hold, so this checks both conditions and
    // returns the loop count. The huge overshoot counts as a single loop.
    EXPECT_EQ(Eval("v.time < 2 and v.isPlaying and loops"), "1");
    // The frame is the time at 30 frames a second, so 1.5 s is frame 45. NaN and negative times
    // give frame 0.
    const struct {
        const char* set;
        const char* expected;
    } times[] = {
        {"1e300", "9223372036854775807"},  // beyond a 64-bit frame count: the largest one
        {"0/0", "0"},
        {"-5", "0"},
        {"1.5", "45"},
    };
    for (const auto& t : times)
        EXPECT_EQ(Eval(std::string("(function() v.time = ") + t.set + " return v.frame end)()"), t.expected)
            << t.set;
    // One frame takes 1.99 to 2.01, past the length of 2. Without looping, the time is held at 2,
    // playback stops and loopPointReached fires once more, making the count 2.
    Run("v.isLooping = false; v.time = 1.99");
    Frames(1);
    EXPECT_EQ(Eval("v.time == 2 and not v.isPlaying and loops"), "2");
    // A stopped player must not report its end again on later frames.
    Frames(5);
    EXPECT_EQ(Eval("loops"), "2");
}

TEST_F(InputKindsLua, EmittedParticlesLiveTheirLifetime) {
    Run(R"(
        E = CS.Engine
        ps = E.GameObject("burst"):AddComponent(E.ParticleSystem)
        ps.emissionRate = 0
        ps.startLifetime = 1
        ps:Emit(5)
    )");
    Frames(1);  // 0.02 s: playing (play on awake) with no rate of its own
    EXPECT_EQ(Eval("ps.isPlaying and ps.particleCount"), "5");
    // With the first frame this makes 51 x 0.02 = 1.02 s, just past the lifetime of 1 s.
    Frames(50);
    EXPECT_EQ(Eval("ps.particleCount"), "0");
    // Long after a stop, a burst still lives a lifetime.
    Run("ps:Stop(); ps:Simulate(3); ps:Emit(3)");
    Frames(1);
    // The system was stopped before the burst, so IsAlive is true here because of the particles
    // and not because of playback.
    EXPECT_EQ(Eval("ps.particleCount .. ' ' .. tostring(ps:IsAlive())"), "3 true");
    Frames(50);
    EXPECT_EQ(Eval("ps.particleCount .. ' ' .. tostring(ps.isStopped)"), "0 true");
    // Rates and cycles far out of range give the cap, not an overflow.
    Run("ps.emissionRate = 1e30; ps.duration = 1e-30; ps.maxParticles = 40; ps:Play(); ps:Simulate(2); "
        "ps:Emit(2^31 - 1)");
    // The burst asks for 2^31 - 1 particles and the rate for far more, yet maxParticles holds the
    // count at 40.
    EXPECT_EQ(Eval("ps.particleCount"), "40");
    // The time stays within a cycle even when the cycle is 1e-30 s long and two seconds are
    // simulated at once.
    EXPECT_EQ(Eval("ps.time >= 0 and ps.time < 1e-29"), "true");
}

TEST_F(InputKindsLua, BuiltInResourcesByTypeAndARequestATaskWaitsOn) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    fs::path data = fs::temp_directory_path() / ("mrv_input_resources_" + std::to_string(::getpid()));
    fs::create_directories(data / "Resources" / "cfg");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script loads it.
    std::ofstream(data / "Resources" / "cfg" / "hello.txt") << "hi there";
    // The data path is set through a static call and outlives the world of this test, so it has to
    // be cleared again at the end.
    engine::Application::SetDataPath(data.string());
    Run(R"(
        E = CS.Engine
        R = E.Resources
        local function text(a) return a and a.text or "nil" end
        assert(text(R.Load("cfg/hello")) == "hi there")
        assert(text(R.Load("cfg/hello", E.Object)) == "hi there")
        assert(text(R.Load("cfg/hello", E.TextAsset)) == "hi there")
        assert(R.Load("cfg/hello", E.Texture2D) == nil)
        assert(R.Load("cfg/hello", E.Sprite) == nil, "no sprite is a text")
        assert(R.Load("cfg/hello", E.GameObject) == nil, "no prefab is a text")
        host = E.GameObject("host"):AddComponent(E.ParticleSystem)
        host:StartCoroutine(function()
            local req = R.LoadAsync("cfg/hello", E.TextAsset)
            while not req.isDone do coroutine.yield() end
            got = req.asset
        end)
    )");
    // The coroutine yields until the request is done and then stores the asset in the global got,
    // which is nil until that happens.
    Frames(3);
    EXPECT_EQ(Eval("got and got.text"), "hi there");
    engine::Application::SetDataPath("");
    fs::remove_all(data);
}

}  // namespace
