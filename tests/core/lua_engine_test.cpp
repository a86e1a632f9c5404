// CS.Engine as the scripts use it.
#include "core/lua_exports_fixture.h"
#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/base/debug.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"

namespace {

using EngineExports = LuaExportsTest;

TEST_F(EngineExports, ObjectsTransformsAndComponents) {
    // A component type can be given as its exported type or as a name. The variables are globals
    // on purpose, because the expressions evaluated later read them.
    env.DoString(R"(
        local E = CS.Engine
        root = E.GameObject('root')
        child = E.GameObject('child')
        child.transform:SetParent(root.transform)
        root.transform.position = E.Vector3(1, 2, 3)
        child.transform.localPosition = E.Vector3(1, 0, 0)
        button = child:AddComponent(E.Button)
        text = child:AddComponent('Text')
        text.text = 'hello'
    )");
    auto child = engine::GameObject::Find("root/child");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->GetComponent<engine::Button>());
    // Each row is a Lua expression and the text of its result. Whole numbers from integer fields
    // print as "1", while float fields print with a fraction: the child's world x is 1 from the
    // root plus 1 of its own, so "2.0". The rows share the same objects and run in order, so the
    // one that switches the root off has to stay last.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"root.name", "root"},
        {"root.transform.childCount", "1"},
        {"root.transform:GetChild(0).gameObject == child", "true"},
        {"root.transform:GetChild(5)", "nil"},
        {"root.transform:Find('child') == child.transform", "true"},
        {"child.transform.position.x", "2.0"},
        {"child.transform.parent == root.transform", "true"},
        {"child:GetComponent(CS.Engine.Button) == button", "true"},
        {"child:GetComponent('Engine.Text').text", "hello"},
        {"child:GetComponent(CS.Engine.Graphic).text", "hello"},  // found as a base, given as what it is
        {"button.gameObject == child", "true"},
        {"button.transform == child.transform", "true"},
        {"root:GetComponent(CS.Engine.Button)", "nil"},
        {"root:GetComponentInChildren(CS.Engine.Button) == button", "true"},
        {"button:GetComponentInParent(CS.Engine.Transform) == child.transform", "true"},
        {"#child:GetComponents(CS.Engine.Component)", "4"},  // Transform, RectTransform, Button, Text
        {"CS.Engine.GameObject.Find('root') == root", "true"},
        {"child.activeInHierarchy", "true"},
        {"(function() root:SetActive(false) return child.activeInHierarchy end)()", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
    // Three different refusals follow: a known type that is no component, a name that is not
    // known, and a component type that serves only as a base.
    EXPECT_NE(ErrorOf("child:AddComponent(CS.Engine.Vector3)").find("not a component type"),
              std::string::npos);
    EXPECT_NE(ErrorOf("child:AddComponent('Nope')").find("unknown type 'Nope'"), std::string::npos);
    EXPECT_NE(ErrorOf("child:AddComponent(CS.Engine.Behaviour)").find("cannot be added as a component"),
              std::string::npos);
    // Writing a property is checked like a call with one argument, so the message names the
    // property as the function and the new value as argument 1.
    EXPECT_NE(
        ErrorOf("root.transform.position = 5")
            .find("bad argument #1 to 'Engine.Transform.position' (Engine.Vector3 expected, got number)"),
        std::string::npos)
        << ErrorOf("root.transform.position = 5");
}

TEST_F(EngineExports, DestroyedObjectsReadAsNullAndIgnoreCalls) {
    env.DoString(R"(
        go = CS.Engine.GameObject('doomed')
        t = go.transform
        CS.Engine.Object.Destroy(go)
    )");
    EXPECT_EQ(Eval("go:IsNull()"), "false");  // destruction happens at the end of the frame
    // The step finishes the frame and carries out the destruction. The Lua variables still hold
    // their handles, which from now on report null.
    world.Step();
    EXPECT_EQ(Eval("go:IsNull()"), "true");
    // The transform was never destroyed by name; it goes together with its object.
    EXPECT_EQ(Eval("CS.IsNull(t)"), "true");
    EXPECT_EQ(Eval("CS.Engine.Object.IsNull(go)"), "true");
    // Reads on a dead object give nil and raise no error, and so do calls that would return
    // something.
    EXPECT_EQ(Eval("go.name"), "nil");
    EXPECT_EQ(Eval("go:AddComponent(CS.Engine.Button)"), "nil");
    EXPECT_EQ(Eval("t.position"), "nil");
    // A method call and two property writes run in one chunk, so "(no error)" means that none of
    // them stopped the script.
    EXPECT_EQ(ErrorOf("go:SetActive(true); t.position = CS.Engine.Vector3(1, 1, 1); go.name = 'x'"),
              "(no error)");
    EXPECT_EQ(Eval("CS.Engine.GameObject.Find('doomed')"), "nil");
}

TEST_F(EngineExports, ValueTypesAndOperators) {
    // Each row is worked out on its own. For example, 2 * (1, 2, 3) is (2, 4, 6), and divided by 4
    // it gives (0.50, 1.00, 1.50). A turn of 90 degrees about z takes right (1, 0, 0) to (0, 1,
    // 0). Scaling a colour scales its alpha as well, so red times 0.5 has alpha 0.50, while a
    // colour built from three numbers gets alpha 1.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"tostring(CS.Engine.Vector3(1, 2, 3) + CS.Engine.Vector3.one)", "(2.00, 3.00, 4.00)"},
        {"tostring(CS.Engine.Vector3(1, 2, 3) - CS.Engine.Vector3(1, 1, 1))", "(0.00, 1.00, 2.00)"},
        {"tostring(2 * CS.Engine.Vector3(1, 2, 3) / 4)", "(0.50, 1.00, 1.50)"},
        {"tostring(-CS.Engine.Vector2(1, -2))", "(-1.00, 2.00)"},
        {"CS.Engine.Vector3(3, 4, 0).magnitude", "5.0"},
        {"CS.Engine.Vector3(0, 0, 0) == CS.Engine.Vector3.zero", "true"},
        {"CS.Engine.Vector3.Dot(CS.Engine.Vector3.up, CS.Engine.Vector3.right)", "0.0"},
        {"tostring(CS.Engine.Vector2Int(2, 3) + CS.Engine.Vector2Int(1, 1))", "(3, 4)"},
        {"CS.Engine.Vector2Int(2, 3) == CS.Engine.Vector2Int(2, 3)", "true"},
        {"tostring(CS.Engine.Quaternion.Euler(0, 0, 90) * CS.Engine.Vector3.right)", "(0.00, 1.00, 0.00)"},
        {"CS.Engine.Quaternion.identity == CS.Engine.Quaternion(0, 0, 0, 1)", "true"},
        {"tostring(CS.Engine.Color.red * 0.5)", "RGBA(0.50, 0.00, 0.00, 0.50)"},
        {"CS.Engine.Color(1, 1, 1).a", "1.0"},
        {"CS.Engine.Rect(0, 0, 10, 10):Contains(CS.Engine.Vector2(5, 5))", "true"},
        {"(function() local v = CS.Engine.Vector3(1, 2, 3); v.x = 9; return v.x end)()", "9.0"},
        // a Vector3 where a Vector2 is asked for drops z; a Vector2 where a Vector3 is gets z 0
        {"CS.Engine.Vector2.Distance(CS.Engine.Vector3(3, 4, 100), CS.Engine.Vector2.zero)", "5.0"},
        {"CS.Engine.Rect(0, 0, 10, 10):Contains(CS.Engine.Vector3(5, 5, -3))", "true"},
        {"tostring(CS.Engine.Vector3.Scale(CS.Engine.Vector2(1, 2), CS.Engine.Vector3.one))",
         "(1.00, 2.00, 0.00)"},
        {"(function() local t = CS.Engine.GameObject('z').transform; t.position = CS.Engine.Vector3(0, 0, "
         "7); "
         "t.position = CS.Engine.Vector2(1, 2); return tostring(t.position) end)()",
         "(1.00, 2.00, 0.00)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
    // Converted only in the loose pass: a string or a table is still refused with the expected type.
    EXPECT_NE(ErrorOf("CS.Engine.Vector2.Distance('a', CS.Engine.Vector2.zero)").find("Vector2"),
              std::string::npos);
    // Positions are copies: changing one read does not move the object.
    env.DoString("go = CS.Engine.GameObject('v'); p = go.transform.position; p.x = 5");
    EXPECT_EQ(Eval("go.transform.position.x"), "0.0");
}

TEST_F(EngineExports, TimeApplicationPrefsAndLog) {
    // A new world counts frames from zero, so three frames give exactly 3.
    world.RunFrames(3);
    EXPECT_EQ(Eval("CS.Engine.Time.frameCount"), "3");
    EXPECT_EQ(Eval("CS.Engine.Time.deltaTime > 0"), "true");
    engine::Application::SetPersistentDataPath("/tmp/mrv-data");
    EXPECT_EQ(Eval("CS.Engine.Application.persistentDataPath"), "/tmp/mrv-data");
    EXPECT_EQ(Eval("CS.Engine.Application.platform == CS.Engine.RuntimePlatform.Android"), "true");
    // The number is written from Lua and then read from both sides, which shows that scripts and
    // engine share one store.
    env.DoString("CS.Engine.PlayerPrefs.SetInt('volMusic', 7); CS.Engine.PlayerPrefs.SetString('s', 'x')");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("volMusic"), 7);
    EXPECT_EQ(Eval("CS.Engine.PlayerPrefs.GetInt('volMusic')"), "7");
    // The second argument is what a key that was never stored gives back.
    EXPECT_EQ(Eval("CS.Engine.PlayerPrefs.GetInt('missing', 3)"), "3");
    EXPECT_EQ(Eval("CS.Engine.PlayerPrefs.HasKey('s')"), "true");
    // Created only now, so that the exact count of three below is not upset by earlier lines.
    LogCapture log;
    // The log functions take any Lua value and turn it into text the way Lua does: true becomes
    // "true" here, where CS.Logger writes "True".
    env.DoString("CS.Engine.Debug.Log('hi'); CS.Engine.Debug.LogWarning(42); CS.Engine.Debug.LogError(true)");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], std::make_pair(engine::LogType::Log, std::string("hi")));
    EXPECT_EQ(log.lines[1], std::make_pair(engine::LogType::Warning, std::string("42")));
    EXPECT_EQ(log.lines[2], std::make_pair(engine::LogType::Error, std::string("true")));
}

TEST_F(EngineExports, UiEventsTakeLuaFunctions) {
    env.DoString(R"(
        go = CS.Engine.GameObject('ui')
        b = go:AddComponent(CS.Engine.Button)
        clicks = 0
        onClick = function() clicks = clicks + 1 end
        b.onClick:AddListener(onClick)
        field = go:AddComponent(CS.Engine.InputField)
        changes = {}
        field.onValueChanged:AddListener(function(s) changes[#changes + 1] = s end)
        field.characterLimit = 3
        field.text = 'abcdef'
    )");
    auto go = engine::GameObject::Find("ui");
    ASSERT_TRUE(go);
    // The click is fired from C++, so the Lua function is reached through the same event that the
    // engine itself invokes.
    go->GetComponent<engine::Button>()->onClick.Invoke();
    go->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(Eval("clicks"), "2");
    EXPECT_EQ(Eval("b.onClick:GetListenerCount()"), "1");
    // A listener is found again by the Lua function it was added with, which is why the script
    // keeps that function in a global. An anonymous one could not be named here.
    EXPECT_EQ(Eval("b.onClick:RemoveListener(onClick)"), "true");
    env.DoString("b.onClick:Invoke()");
    // The count stays at 2, since the event invoked just before had no listener left.
    EXPECT_EQ(Eval("clicks"), "2");
    // The limit is set before the text, so 'abcdef' is cut to three characters on assignment, and
    // the listener receives the cut text and not the one assigned.
    EXPECT_EQ(Eval("field.text"), "abc");
    EXPECT_EQ(Eval("changes[1]"), "abc");
    EXPECT_EQ(go->GetComponent<engine::InputField>()->text(), "abc");
}

// Scene loads happen at the end of the frame and keep only what DontDestroyOnLoad marked; a frame task
// started from Lua can be stopped from outside and from inside itself.
TEST_F(EngineExports, ScenesLoadAtTheEndOfTheFrameAndCoroutinesStop) {
    // The fixture has already registered "Launch" as scene 0, so this makes the two scenes that
    // the script counts.
    world.RegisterScene(1, "Town", [] {});
    LogCapture log;
    // The asserts run inside one frame, before any load is carried out. Three valid loads are
    // asked for, and each new one marks the one before it as done, so only the last, scene 1, is
    // still waiting. The unknown name gives back an operation that is done at once and leaves the
    // waiting load alone. The host object is marked to survive because its component runs the two
    // tasks, which have to live through the scene change.
    env.DoString(R"(
        local E, SM = CS.Engine, CS.Engine.SceneManager
        first = SM.GetActiveScene()
        assert(first:IsValid() and first.name == 'Launch' and first.buildIndex == 0)
        assert(SM.sceneCountInBuildSettings == 2)
        keep = E.GameObject('keep')
        E.Object.DontDestroyOnLoad(keep)
        drop = E.GameObject('drop')
        assert(keep.scene.name == 'DontDestroyOnLoad' and drop.scene == first)
        op = SM.LoadSceneAsync('Town')
        superseded = SM.LoadSceneAsync(0)
        assert(op.isDone, 'a later load replaces this one')
        op = SM.LoadSceneAsync(1)
        assert(not op.isDone and op.progress == 0 and SM.GetActiveScene() == first, 'not before the frame ends')
        unknown = SM.LoadSceneAsync('Nowhere')
        assert(unknown.isDone and unknown:IsDone())

        host = E.GameObject('host'):AddComponent(E.Camera)
        E.Object.DontDestroyOnLoad(host.gameObject)
        steps, selfSteps = 0, 0
        outer = host:StartCoroutine(function() while true do steps = steps + 1 coroutine.yield() end end)
        inner = host:StartCoroutine(function()
            coroutine.yield()  -- the first step runs at once, before inner is set
            selfSteps = selfSteps + 1
            inner:Stop()
            coroutine.yield()
            selfSteps = selfSteps + 1
        end)
    )");
    // In this frame the inner task is resumed, counts once and stops itself, so its second count
    // is never reached. The waiting load then takes place as the frame ends.
    world.RunFrames(1);
    EXPECT_EQ(Eval("op.isDone and op.progress == 1 and superseded.isDone"), "true");
    EXPECT_EQ(Eval("CS.Engine.SceneManager.GetActiveScene().name"), "Town");
    // The scene value kept from before still stands for "Launch" and must not turn into whichever
    // scene is active.
    EXPECT_EQ(Eval("CS.Engine.SceneManager.GetActiveScene() ~= first"), "true");
    // The unmarked object goes with its scene, and the marked one stays.
    EXPECT_EQ(Eval("CS.IsNull(drop) and not CS.IsNull(keep)"), "true");
    // The whole list is compared, so loads that were replaced must not log an error either.
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              std::vector<std::string>{"Scene 'Nowhere' couldn't be loaded"});
    EXPECT_EQ(Eval("inner.isDone and selfSteps == 1 and not outer:IsDone()"), "true");
    // Stopping and copying the counter happen in one chunk with no frame between them. The three
    // frames after it must leave the counter as it was.
    Run("outer:Stop() stepsAtStop = steps");
    world.RunFrames(3);
    EXPECT_EQ(Eval("outer.isDone and steps == stepsAtStop"), "true");
}

}  // namespace

namespace {

// A part whose bytes hold the form's usual boundary would be cut there: the boundary moves on.
TEST_F(EngineExports, MultipartBoundaryNeverAppearsInsideAPart) {
    // A first form shows which boundary is normally used. The second form then holds that
    // boundary, and the same with "-1" added, inside its parts, so neither may be chosen. The
    // chosen one must occur three times after two dashes: once before each of the two parts and
    // once at the end. Its punctuation is escaped for the count because a dash has a special
    // meaning in a Lua pattern, while the last search is a plain one and needs no escaping.
    Run(R"(
      local function boundaryOf(form) return form.contentType:match("boundary=(.+)$") end
      local plain = CS.Engine.WebForm()
      plain:AddBinaryData("a", "\0\1")
      local usual = boundaryOf(plain)
      local form = CS.Engine.WebForm()
      form:AddField("note", "see --" .. usual .. " and --" .. usual .. "-1")
      form:AddBinaryData("blob", "x--" .. usual .. "--\r\n")
      local b = boundaryOf(form)
      assert(b ~= usual and b ~= usual .. "-1", b)
      local body, count = form.data, 0
      for _ in body:gmatch("%-%-" .. b:gsub("%p", "%%%0")) do count = count + 1 end
      assert(count == 3, "two parts and the end, got " .. count)
      assert(body:find("x--" .. usual .. "--\r\n", 1, true), "the part's bytes are kept as they were")
    )");
}

}  // namespace
