// LuaHelper and UIEventListener from Lua: taps and drags come from the built-in UI's event system, the
// rest is called and checked by the script itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "binding/binding.h"
#include "core/lua_core.h"
#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "engine_lua/lua_engine.h"
#include "lua/lua_lua.h"

namespace {

// Gives each test a Lua environment with the engine, core and Lua host types installed, plus a
// canvas and an event system to send input through. Scripts run with Run and raise their own
// failures with assert, while errors the host catches and logs, such as those in callbacks, end up
// in `errors`. Checks written in C++ therefore look at that list or at values returned from Lua.
class LuaHelperTest : public ::testing::Test {
  protected:
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        return o;
    }
    LuaHelperTest() {
        // Click positions and the projection numbers further down are worked out for this screen
        // size.
        engine::Screen::SetResolution(1334, 750);
        // Types must be in the registry before Install, which is what makes them visible under CS
        // in Lua.
        mrv::RegisterEngine(reg);
        mrv::RegisterCore(reg);
        RegisterLua(reg);
        env.Install(reg);
        canvasGo = engine::GameObject::Create("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        tap = engine::Debug::AddLogListener(
            [this](const std::string& c, const std::string&, engine::LogType t) {
                // Only errors and exceptions are kept; ordinary log lines would make the check for
                // an empty list useless.
                if (t == engine::LogType::Exception || t == engine::LogType::Error) errors.push_back(c);
            });
    }
    // The listener writes to a member, so it has to go before the members are destroyed. The
    // resource address is static and would carry over into the next test.
    ~LuaHelperTest() override {
        engine::Debug::RemoveLogListener(tap);
        Setting::SERVER_RESOURCE_ADDR.clear();
    }
    // A clickable rectangle (an image) under the canvas, handed to Lua as a global.
    engine::Ref<engine::GameObject> Node(const std::string& global, engine::Vector2 pos) {
        // The object's name equals the global's name, which is what callbacks report until a
        // script renames it.
        auto go = engine::GameObject::Create(global);
        go->transform()->SetParent(canvasGo->transform(), false);
        auto rt = go->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta({100, 100});
        rt->SetAnchoredPosition(pos);
        // The image gives the event system something to hit; a bare RectTransform draws nothing
        // that a pointer could land on.
        go->AddComponent<engine::Image>();
        env.Global().Set(global, go.shared());
        return go;
    }
    void Run(const std::string& code) { env.DoString(code, "test"); }
    static engine::Vector2 Center(const engine::Ref<engine::GameObject>& go) {
        return engine::EventSystem::ScreenCenter(go);
    }

    // Members are destroyed in reverse order, so the object references go first, then the Lua
    // environment, then the registry it was installed from, and the world last.
    engine::World world{Opts()};
    binding::Registry reg;
    binding::LuaEnv env;
    engine::Ref<engine::GameObject> canvasGo;
    engine::Ref<engine::EventSystem> es;
    uint64_t tap = 0;
    std::vector<std::string> errors;
};

// Binds Lua functions to taps, presses and drags, sends input through the event system, and checks
// in Lua what arrived. The two nodes are 600 apart and 100 wide, so a click on one cannot touch
// the other.
TEST_F(LuaHelperTest, ClickPointerAndDragBindingsReachLua) {
    auto button = Node("button", {-300, 0});
    auto pad = Node("pad", {300, 0});
    // The button is bound twice to show that the second function replaces the first. The pad is
    // renamed after binding: a callback that gets "renamed" shows that the name is read when the
    // event fires, not when the function is bound.
    Run(R"(
        H = CS.LuaHelper
        clicks, names, drags = {}, {}, {}
        H.AddButtonOnClick(button, function(go) table.insert(clicks, "first " .. go.name) end)
        H.AddButtonOnClick(button, function(go) table.insert(clicks, "second " .. go.name) end)
        H.OnPointerDown(pad, function(name) table.insert(names, "down " .. name) end)
        H.OnPointerUp(pad, function(name) table.insert(names, "up " .. name) end)
        H.BeginDrag(pad, function(go, e) table.insert(drags, "begin " .. go.name) end)
        H.DragUI(pad, function(go, e) drags.moved = (drags.moved or 0) + 1 ; drags.last = e end)
        H.EndDrag(pad, function(go, e) table.insert(drags, "end " .. go.name) end)
        pad.name = "renamed"
    )");
    es->Click(Center(button));
    es->Click(Center(pad));
    // The pointer is released 200 above the centre of a node only 100 high, so the end of the drag
    // has to reach the node where it began, not whatever lies under the pointer. The drag is split
    // into 4 steps, and at least one move must be reported.
    es->Drag(Center(pad), Center(pad) + engine::Vector2(0, 200), 4);
    // The click on the pad produced the first down and up pair in names. A drag also presses the
    // pointer, so names may hold more entries, and only the first two are compared.
    Run(R"(
        assert(#clicks == 1 and clicks[1] == "second button", table.concat(clicks, ","))
        assert(names[1] == "down renamed" and names[2] == "up renamed", table.concat(names, ","))
        assert(drags[1] == "begin renamed" and drags[2] == "end renamed", table.concat(drags, ","))
        assert(drags.moved >= 1 and drags.last ~= nil)
        -- Rebinding replaces; removing leaves the button silent.
        H.RemoveButtonOnClick(button)
        clicks = {}
    )");
    es->Click(Center(button));
    Run(R"(assert(#clicks == 0))");
    // A failing Lua callback is logged; the binding stays in place.
    Run(R"(
        calls = 0
        H.OnPointerDown(pad, function(name) calls = calls + 1; error("script bug") end)
        local l = CS.UIEventListener.Get(pad)
        assert(l ~= nil and l == pad:GetComponent(CS.UIEventListener), "one listener per object")
        assert(l.onDown ~= nil and l.onClick == nil)
    )");
    // Two clicks show that an error does not remove the binding. The counter is raised before the
    // error, so it must reach 2, and the error text must have been logged.
    es->Click(Center(pad));
    es->Click(Center(pad));
    EXPECT_EQ(env.DoString("return calls")[0].As<int>(), 2);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("script bug"), std::string::npos);
}

// Walks through the helper functions that need no input events: positions, parents, rotations,
// behaviour on missing objects, 32-bit flags, text and platform. Each assertion stands in the
// script, so the first wrong value ends the test with its label.
TEST_F(LuaHelperTest, PlacementHierarchyBitsTextAndPlatform) {
    // Interpolation clamps its factor: 1.7 acts as 1 and gives y 20, and -1 acts as 0 and gives z
    // 3. Placing a by b adds the offset, 5 + 1 = 6; once b is its parent, the same world x is 1
    // locally. The rotation flag chooses the base, 10 + 5 = 15 from the object's own z or 40 + 5 =
    // 45 from the target's. Looking at (3, 4) scales by the length 5 to (0.6, 0.8). A shift by 33
    // uses 33 mod 32 = 1, so 1 becomes 2, and -8 shifted right keeps its sign.
    Run(R"(
        local H, V3 = CS.LuaHelper, CS.Engine.Vector3
        local function near(a, b, what) assert(math.abs(a - b) < 1e-4, what .. ": " .. a .. " vs " .. b) end
        local a, b = CS.Engine.GameObject("a"), CS.Engine.GameObject("b")
        H.SetGameObjectPositionLerp(a, 0, 0, 0, 10, 20, 30, 1.7, false)
        near(a.transform.position.y, 20, "t above 1 gives the end")
        H.SetGameObjectPositionLerp(a, 1, 2, 3, 10, 20, 30, -1, false)
        near(a.transform.position.z, 3, "t below 0 gives the start")
        H.SetGameObjectPosition(b, 5, 0, 0, false)
        H.SetGameObjectPositionByTarget(a, b, 1, 2, 3, false)
        near(a.transform.position.x, 6, "target plus offset")
        H.SetGameObjectScale(a, 2, 3, 4)
        near(a.transform.localScale.z, 4, "scale")
        -- Reparenting keeps the world position.
        H.SetParent(a, b)
        near(a.transform.position.x, 6, "world position kept")
        near(a.transform.localPosition.x, 1, "local position follows")
        assert(H.GetChildCount(b) == 1 and H.GetChild(b, 0) == a)
        local c = CS.Engine.GameObject("c")
        H.SetParent(c, a.transform)
        assert(H.TransformFind(b, "a/c") == c and H.TransformFind(b.transform, "a/c") == c.transform)
        assert(H.TransformFind(b, "a/none") == nil)
        H.SetGameObjectName(c, "d")
        assert(H.GetGameObjectName(c) == "d")
        H.SetGameObjectActive(c, false)
        assert(H.GetGameObjectActive(c) == false)
        -- Rotations: by target with and without the target's z.
        H.SetGameObjectRotation(b, 0, 0, 40, false)
        H.SetGameObjectRotation(c, 0, 0, 10, false)
        H.SetGameObjectRotationByTarget(c, b, 0, 0, 5, false, true)
        near(c.transform.eulerAngles.z, 15, "own z plus z")
        H.SetGameObjectRotationByTarget(c, b, 0, 0, 5, false, false)
        near(c.transform.eulerAngles.z, 45, "target z plus z")
        -- Look-at: the given local axis ends up pointing at the point.
        local e = CS.Engine.GameObject("e")
        H.SetGameObjectLookAtPos(e, 3, 4, 0, 1, 0, 0)
        local right = e.transform.right
        near(right.x, 0.6, "axis x") near(right.y, 0.8, "axis y")
        local f = CS.Engine.GameObject("f")
        H.SetGameObjectPosition(f, 0, -5, 0, false)
        H.SetGameObjectLookAtTarget(e, f, 1, 0, 0)
        near(e.transform.right.y, -1, "axis at the target")
        local r = H.RotateVector3(V3(1, 0, 0), V3(0, 0, 1), 90)
        near(r.y, 1, "rotated about z")
        near(H.ChangeRotation(0, 90, 0, V3(0, 0, 1)).x, 1, "forward turned")
        -- Missing objects: nothing happens, empty values come back; SetLocalPosition raises.
        local gone = CS.Engine.GameObject("gone")
        CS.Engine.Object.DestroyImmediate(gone)
        H.SetGameObjectPosition(gone, 1, 1, 1, false)
        assert(H.GetGameObjectActive(gone) == false and H.GetGameObjectName(gone) == nil)
        assert(H.GetChildCount(nil) == 0 and H.GetChild(nil, 0) == nil and H.TransformFind(nil, "x") == nil)
        assert(not pcall(H.SetLocalPosition, nil, 1, 2, 3), "no existence check")
        H.SetLocalPosition(a, 7, 8, 9)
        near(a.transform.localPosition.x, 7, "local position")

        -- Bits on 32-bit integers.
        local cases = {
            { H.HasAllFlag(5, 4), true }, { H.HasAllFlag(4, 5), false }, { H.HasFlag(4, 3), false },
            { H.BitRShift(-8, 1), -4 }, { H.BitLShift(1, 33), 2 }, { H.BitLShift(1, 31), -2147483648 },
            { H.AddFlag(1, 4), 5 }, { H.BitOr(2, 1), 3 }, { H.RemoveFlag(7, 2), 5 }, { H.BitAnd(6, 3), 2 },
        }
        for i, c in ipairs(cases) do assert(c[1] == c[2], "bit case " .. i .. ": " .. tostring(c[1])) end
        assert(H.ReplaceString("a.b.c", ".", "::") == "a::b::c")
        assert(H.MD5("abc") == "900150983cd24fb0d6963f7d28e17f72")
        for _, s in ipairs({ "", "héllo", string.rep("x", 1000) }) do
            local m = H.MD5(s)
            assert(#m == 32 and m:match("^[0-9a-f]+$"), m)
        end
        assert(H.IsOnMobile() and H.IsTouch() and H.getPlatform() == "android")
        assert(H.GetPlatform() == CS.Engine.RuntimePlatform.Android)
        assert(H.getResUrl() == nil)
        H.setResUrl("http://h/res/")
        assert(H.getResUrl() == "http://h/res/Android/" and CS.Setting.SERVER_RESOURCE_ADDR == H.getResUrl())
        H.setResUrl(H.getResUrl())
        assert(H.getResUrl() == "http://h/res/Android/Android/", "a second Android/")
        H.setResUrl("http://h")
        assert(H.getResUrl() == "http://hAndroid/", "no separator is added")
    )");
}

// One layer only, the layer number taken modulo 32 as a shift count, an integer length; the record comes
// back as a second result whether the script passes one or not.
TEST_F(LuaHelperTest, RayFunctionCastsAgainstOneLayer) {
    // Boxes have an edge of 1, so the one centred at z 10 is first hit at 9.5 and the one at 5 at
    // 4.5. With layer 9 the nearer box on layer 8 is ignored, and 41 mod 32 = 9 finds the same far
    // box. A length of 9 ends short of 9.5, layer 0 holds no box, and a negative length hits
    // nothing. After a miss the record is still returned, but with a nil collider. The last calls
    // pass a record, or nil in its place, as the second argument.
    Run(R"(
        local E, H = CS.Engine, CS.LuaHelper
        local function Box(name, z, layer)
            local go = E.GameObject(name)
            go.layer = layer
            go.transform.position = E.Vector3(0, 0, z)
            return go:AddComponent(E.BoxCollider)
        end
        Box("near", 5, 8)   -- faces at 4.5 and 5.5
        Box("far", 10, 9)
        local ray = E.Ray(E.Vector3(0, 0, 0), E.Vector3(0, 0, 1))
        local cases = {
            { ray, 100, 9, "far", 9.5 }, { ray, 100, 8, "near", 4.5 }, { ray, 100, 41, "far", 9.5 },
            { ray, 9, 9, nil }, { ray, 100, 0, nil }, { ray, -1, 8, nil },
        }
        for i, c in ipairs(cases) do
            local ok, hit = H.RayFunction(c[1], c[2], c[3])
            assert(ok == (c[4] ~= nil), "case " .. i)
            if ok then
                assert(hit.collider.gameObject.name == c[4] and math.abs(hit.distance - c[5]) < 1e-5, "case " .. i)
            else
                assert(hit.collider == nil, "case " .. i)
            end
        end
        local ok, hit = H.RayFunction(ray, E.RaycastHit(), 100, 8)
        assert(ok and hit.transform.gameObject.name == "near" and hit.normal.z == -1)
        ok, hit = H.RayFunction(ray, nil, 3, 8)
        assert(not ok and hit.collider == nil)
    )");
}

// Covers what scripts do with types as values: finding and adding components, building arrays,
// lists and dictionaries for an element type, and making callbacks from a method name. Wrong
// types, indexes, keys and names must raise an error in Lua, which pcall turns into a false
// result.
TEST_F(LuaHelperTest, ComponentsByTypeAndReflection) {
    // Arrays and lists count from 0 but ToTable gives a Lua table counting from 1, so arr[1] is
    // found at index 2 there. Inserting "z" at 0 gives z, a, b, which puts "b" at 2. Reading a
    // missing dictionary key gives nil, while adding an existing key raises. For
    // CreateActionDelegate the target decides the form: an object binds the method to itself, and
    // a class gives either a static function or an instance method that takes its object as first
    // argument. At most three parameter types are accepted, and they must match the method's own.
    Run(R"(
        local H = CS.LuaHelper
        local go = CS.Engine.GameObject("holder")
        local child = CS.Engine.GameObject("child")
        H.SetParent(child, go)
        local p = H.AddMissingComponent(go, CS.LuaScriptParms)
        assert(p ~= nil and H.AddMissingComponent(go, CS.LuaScriptParms) == p, "added once")
        assert(go:AddMissingComponent(CS.LuaScriptParms) == p, "as an operation on scene objects")
        assert(H.GetComponent(go, CS.LuaScriptParms) == p and H.GetComponent(go, "LuaScriptParms") == p)
        assert(H.RemoveComponent(go, CS.LuaScriptParms) == p and go:GetComponent(CS.LuaScriptParms) == p,
               "RemoveComponent removes nothing")
        local q = H.AddComponent(child, CS.LuaScriptParms)
        assert(H.GetComponentInChildren(go, CS.LuaScriptParms) == p)
        assert(#H.GetComponentsInChildren(go, CS.LuaScriptParms) == 2)
        child:SetActive(false)
        assert(#H.GetComponentsInChildren(go, CS.LuaScriptParms) == 1, "active ones only")
        assert(H.GetComponent(nil, CS.LuaScriptParms) == nil)
        assert(CS.EngineObjectExtension.IsNull(go) == false and go:IsNull() == false)
        CS.Engine.Object.DestroyImmediate(child)
        assert(CS.EngineObjectExtension.IsNull(child) and child:IsNull())
        -- Layered and legacy animation shortcuts do nothing on an object without those components.
        H.LayeredAnimationsPlay(go, "idle", true, nil, 0.2)
        H.SetAnimationWrapMode(go, true)
        assert(H.AnimationGetClip(go, "idle") == nil)

        -- Arrays, lists and dictionaries made from types.
        local arr = H.CreateArrayInstance(CS.Sys.Int32, 3)
        assert(arr.Length == 3 and arr[0] == 0 and arr[2] == 0 and #arr == 3)
        arr[1] = 42
        assert(arr:GetValue(1) == 42 and arr:ToTable()[2] == 42)
        assert(not pcall(function() arr[1] = "text" end), "element type checked")
        assert(not pcall(function() return arr[3] end), "index checked")
        assert(tostring(H.MakeGenericListType(CS.Engine.Vector3)) == "List<Engine.Vector3>")
        local list = H.CreateListInstance(CS.Engine.Vector3)
        assert(list:Add(CS.Engine.Vector3(1, 2, 3)) == 0 and list.Count == 1 and list[0].y == 2)
        local ok, err = pcall(function() list:Add(5) end)
        assert(not ok and tostring(err):find("Engine.Vector3"), tostring(err))
        local strings = H.CreateListInstance("String")
        strings:Add("a") strings:Add("b") strings:Insert(0, "z")
        assert(strings:IndexOf("b") == 2 and strings:Contains("a") and strings:Remove("a") and strings.Count == 2)
        assert(H.MakeGenericDictionaryType(CS.Sys.String, CS.Sys.Int32).Name == "Dictionary<String, Int32>")
        local d = H.CreateDictionaryInstance(CS.Sys.String, CS.Sys.Int32)
        d:Add("one", 1)
        d["two"] = 2
        assert(d.Count == 2 and d["one"] == 1 and d["three"] == nil and d:ContainsKey("two"))
        assert(not pcall(function() d:Add("one", 9) end), "duplicate key")
        local found, v = d:TryGetValue("two")
        assert(found and v == 2)
        assert(d:Remove("one") and d.Count == 1 and d:Keys()[1] == "two")

        -- Callback types and callbacks made from methods.
        assert(H.MakeGenericActionType(nil).Name == "Action")
        assert(H.MakeGenericActionType({ CS.Sys.String, CS.Sys.Single }).Name == "Action<String, Single>")
        local four = { CS.Sys.Int32, CS.Sys.Int32, CS.Sys.Int32, CS.Sys.Int32 }
        assert(not pcall(H.MakeGenericActionType, four), "four parameter types fail")
        local orFn = H.CreateActionDelegate(CS.LuaHelper, "BitOr", { CS.Sys.Int32, CS.Sys.Int32 })
        assert(orFn(1, 2) == 3, "static")
        local setActive = H.CreateActionDelegate(go, "SetActive", { CS.Sys.Boolean })
        setActive(false)
        assert(go.activeSelf == false, "bound to the target")
        local unbound = H.CreateActionDelegate(CS.Engine.GameObject, "SetActive", { CS.Sys.Boolean })
        unbound(go, true)
        assert(go.activeSelf, "unbound instance method takes its target first")
        assert(not pcall(H.CreateActionDelegate, CS.LuaHelper, "NoSuchMethod", nil), "missing method")
        assert(not pcall(H.CreateActionDelegate, CS.LuaHelper, "BitOr", four), "more than three")
        -- The parameter types must match, not only their number: a wrong list fails when made.
        local ok, err = pcall(H.CreateActionDelegate, CS.LuaHelper, "SetGameObjectActive", { CS.Sys.Int32, CS.Sys.Int32 })
        assert(not ok and tostring(err):find("SetGameObjectActive' with parameters %(Int32, Int32%) not found"), err)
        local show = H.CreateActionDelegate(CS.LuaHelper, "SetGameObjectActive", { CS.Engine.GameObject, CS.Sys.Boolean })
        show(go, false)
        assert(not go.activeSelf, "matched by type")
        show(go, true)
        assert(not pcall(H.CreateActionDelegate, CS.LuaHelper, "BitOr", { CS.Sys.Int32, CS.Sys.Single }), "a float for an int")
        assert(not pcall(H.CreateActionDelegate, go, "SetActive", { CS.Sys.String }), "a text for a boolean")
        -- Instances by type name.
        local info = H.GetClass("ParmInfo")
        info.name = "n"
        assert(info.name == "n")
        assert(not pcall(H.GetClass, "No.Such.Type"), "unknown type")
        -- With info: a constructor taking one argument, passed info; none that matches raises.
        local named = H.GetClass("Engine.GameObject", "made by name")
        assert(named.name == "made by name", "info reached the constructor")
        local ok2, err2 = pcall(H.GetClass, "ParmInfo", "x")
        assert(not ok2 and tostring(err2):find("no constructor taking one argument"), err2)
        assert(not pcall(H.GetClass, "Engine.Vector3", 1), "Vector3 has no one-argument constructor")
    )");
}

// Loads files below the Resources folder of the data path by name without extension, so
// "cfg/hello" finds hello.txt. The callbacks arrive from the frame loop and not from inside the
// call.
TEST_F(LuaHelperTest, BuiltInResourcesLoadOnTheFrameTaskRunner) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path data = fs::temp_directory_path() / ("mrv_resources_" + std::to_string(::getpid()));
    fs::create_directories(data / "Resources" / "cfg");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the load starts.
    std::ofstream(data / "Resources" / "cfg" / "hello.txt") << "hi there";
    engine::Application::SetDataPath(data.string());
    // Variables that should end up nil start as "unset", so a nil found later shows that the
    // callback really ran with an empty result. The handle is kept to ask afterwards whether the
    // load is done.
    Run(R"(
        got, missing, calls = nil, "unset", 0
        handle = CS.LuaHelper.LoadResourceAsync("cfg/hello", CS.Engine.TextAsset, function(a) got = a ; calls = calls + 1 end)
        CS.LuaHelper.LoadResourceAsync("cfg/none", nil, function(a) missing = a end)
        CS.LuaHelper.LoadResourceAsync("../outside", nil, function(a) outside = a end)
        asSprite = "unset"
        CS.LuaHelper.LoadResourceAsync("cfg/hello", CS.Engine.Sprite, function(a) asSprite = a end)
        assert(got == nil, "the callback waits a frame")
    )");
    // The results are checked only after some frames have run, since nothing completes between the
    // two scripts on its own.
    world.RunFrames(3);
    Run(R"(
        assert(calls == 1 and got.text == "hi there", tostring(got))
        assert(missing == nil and outside == nil)
        assert(asSprite == nil, "a kind no built-in resource can be finds nothing, not the text")
        assert(handle.isDone)
    )");
    fs::remove_all(data);
}

}  // namespace

namespace {

// Screen 1334 x 750 and an orthographic size of 5: 75 pixels per world unit, the centre at (667, 375).
TEST_F(LuaHelperTest, ScreenProjectionPlacesToolkitWidgetsAndFindsPointsOnRectangles) {
    // The target at (5, 2) lands on x 667 + 5 * 75 = 1042 and y 375 + 2 * 75 = 525. With the
    // offset of -4 the widget's x is 667 + 75 = 742, and its y is measured from the top, 750 - 525
    // = 225. The camera stands 10 in front of the target, so a default z of 5 gives the scale 5 /
    // 10 = 0.5. GetPos goes the other way, (742 - 667) / 75 = 1, and finds its camera by the
    // object name UICamera, which is why the camera is renamed halfway.
    Run(R"(
        local H, V3 = CS.LuaHelper, CS.Engine.Vector3
        local function near(a, b, what) assert(math.abs(a - b) < 1e-3, what .. ": " .. a .. " vs " .. b) end
        local camGo = CS.Engine.GameObject("Cam")
        camGo.transform.position = V3(0, 0, -10)
        local cam = camGo:AddComponent(CS.Engine.Camera)
        cam.orthographic = true
        cam.orthographicSize = 5
        local target = CS.Engine.GameObject("target")
        target.transform.position = V3(5, 2, 0)
        near(H.GetGameObjectXorYOnScreen(cam, target, false), 1042, "x on screen")
        near(H.GetGameObjectXorYOnScreen(cam, target, true), 525, "y on screen")
        assert(H.GetGameObjectXorYOnScreen(nil, target, true) == 0, "no camera gives 0")

        local w = CS.UI.UIObject()
        w:SetScale(3, 3)
        near(H.SetUIPositionByTarget(cam, w, target, -4, 0, 0, 0), 10, "distance in front")
        near(w.x, 742, "toolkit x")
        near(w.y, 225, "toolkit y counts down from the top")
        near(w.scaleX, 3, "a zero default z leaves the scale")
        H.SetUIPositionByTarget(cam, w, target, 0, 0, 0, 5)
        near(w.scaleX, 0.5, "scale by distance")
        assert(H.SetUIPositionByTarget(cam, w, nil, 0, 0, 0, 5) == 1, "missing target gives 1")

        local rect = CS.Engine.GameObject("rect")
        local none = H.GetPos(rect, CS.Engine.Vector2(742, 375))
        assert(none.x == 0 and none.y == 0 and none.z == 0, "no UICamera gives the zero point")
        camGo.name = "UICamera"
        local p = H.GetPos(rect, CS.Engine.Vector2(742, 450))
        near(p.x, 1, "world x on the rectangle's plane")
        near(p.y, 1, "world y on the rectangle's plane")
        near(p.z, 0, "on the plane")
    )");
    // Failures of the script itself already end the test; this catches errors that the host only
    // logged.
    EXPECT_TRUE(errors.empty());
}

}  // namespace

// A binding whose function refers to its own object must not keep either alive once the object is gone:
// the host drops the functions when it destroys the objects that hold them.
TEST_F(LuaHelperTest, CallbacksDieWithTheirObjects) {
    // Each callback captures its own object, and the object's binding holds the callback, a cycle
    // across the border between Lua and the host that Lua's collector cannot see as a whole. Heap
    // collects twice because an object with a finalizer is finalized in one cycle and its memory
    // freed in a later one. The base is taken once, so growth from all three kinds of binding adds
    // up.
    Run(R"(
        H = CS.LuaHelper
        E = CS.Engine
        function Heap() collectgarbage('collect') collectgarbage('collect') return collectgarbage('count') end
        function Make(kind, i)
            local go = E.GameObject(kind .. i)
            local payload = string.rep(kind, 10000) .. i   -- 10 KB the callback keeps
            local f = function() return go, payload end
            if kind == 'click' then H.AddButtonOnClick(go, f)
            elseif kind == 'down' then H.OnPointerDown(go, function(name) return f() end)
            else H.BeginDrag(go, f) end
            return go
        end
        base = Heap()
    )");
    for (const char* kind : {"click", "down", "drag"}) {
        SCOPED_TRACE(kind);
        // The new objects are passed straight to Destroy, so no Lua variable keeps them reachable.
        Run(std::string("kind = '") + kind + "'" + R"(
            for i = 1, 1000 do E.Object.Destroy(Make(kind, i)) end
        )");
        // Destroy takes effect in the frame loop, so the frames must run before the heap is
        // measured; until then the bindings still hold their functions.
        world.RunFrames(2);
        Run("grown = Heap() - base");
        // The payload repeats a word of at least four letters 10000 times, so a thousand kept
        // callbacks would hold about 39000 KB or more. The limit of 1000 KB leaves room for small
        // leftovers and still catches a leak of a few dozen callbacks.
        EXPECT_LT(env.DoString("return grown")[0].As<double>(), 1000.0)
            << "KB kept after 1000 destroyed objects";
    }
}
