// Scene loads with survivors, preferences on disk, the GUI record, time on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A folder for one test, deleted with its contents when the object goes out of scope.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test processes running side by side apart, and the object's address
        // does the same for two live folders in one process.
        path = fs::temp_directory_path() / ("mrv_engine_" + std::to_string(getpid()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

struct Counter : Behaviour {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

TEST(Scenes, ReloadDestroysAllButSurvivorsAndRebuilds) {
    WorldOptions o;
    o.loadPrefs = false;
    World world(o);
    int builds = 0, destroyed = 0;
    // The builder runs on each load of the scene, so builds counts loads. It captures locals by
    // reference, so they must live as long as the scene can be loaded.
    world.RegisterScene(0, "Launch", [&] {
        ++builds;
        GameObject::Create("scene-object")->AddComponent<Counter>()->destroyed = &destroyed;
    });
    world.RegisterScene(1, "Other", [] { GameObject::Create("other"); });
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Launch");
    auto keep = GameObject::Create("keeper");
    auto kid = GameObject::Create("kid");
    kid->transform()->SetParent(keep->transform());
    Object::DontDestroyOnLoad(kid);  // marks its root
    EXPECT_EQ(keep->scene().name, "DontDestroyOnLoad");
    // Kept because the name will find the rebuilt object after the reload; only this reference can
    // show that the old one is gone.
    auto first = GameObject::Find("scene-object");

    // The load is only requested here and carried out during the next step, hence the unfinished
    // operation on the line below.
    auto op = SceneManager::LoadSceneAsync(0);
    EXPECT_FALSE(op->isDone());
    world.Step();
    EXPECT_TRUE(op->isDone());
    // One build from LoadSceneNow and one from the reload, while only the first scene object has
    // been destroyed so far.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(first.IsNull());
    EXPECT_TRUE(GameObject::Find("scene-object"));
    EXPECT_TRUE(keep);
    EXPECT_TRUE(kid);
    EXPECT_EQ(kid->scene().name, "DontDestroyOnLoad");

    SceneManager::LoadScene("Other");
    world.Step();
    // Loading by name leads to the same registration as the index, so the active scene reports 1.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(GameObject::Find("scene-object"));
    EXPECT_TRUE(GameObject::Find("other"));
    // Unknown scenes are refused.
    EXPECT_TRUE(SceneManager::LoadSceneAsync(7)->isDone());
    world.Step();
    // The operation for index 7 was finished at once, and the step after it left the current scene
    // in place.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST(Prefs, SaveIsAtomicAndReloads) {
    TempDir dir;
    // Must come before the world is built: a world made with default options reads the preferences
    // while it is constructed.
    Application::SetPersistentDataPath(dir.path.string());
    {
        // The inner scope ends this world before the next is built, so the values below have to
        // come from disk.
        World world;
        PlayerPrefs::SetInt("OpenError", 1);
        PlayerPrefs::SetFloat("volMusic", 0.25f);
        // Quotes and multi-byte characters check that the text is escaped on saving and restored
        // unchanged.
        PlayerPrefs::SetString("name", "\"quoted\" \xe4\xbd\xa0");
        PlayerPrefs::SetInt("gone", 3);
        PlayerPrefs::DeleteKey("gone");
        EXPECT_TRUE(PlayerPrefs::Save());
        // After a successful save no temporary file may remain beside the real one.
        EXPECT_FALSE(fs::exists(dir.path / (std::string(kPrefsFileName) + ".tmp")));
    }
    World world;
    EXPECT_EQ(PlayerPrefs::GetInt("OpenError"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volMusic"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "\"quoted\" \xe4\xbd\xa0");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key holds one kind of value: reading it as another gives the fallback.
    EXPECT_EQ(PlayerPrefs::GetInt("volMusic", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("OpenError", "x"), "x");
}

TEST(Prefs, DamagedFileIsReportedKeptAsideAndIgnored) {
    TempDir dir;
    Application::SetPersistentDataPath(dir.path.string());
    // Four kinds of damage: JSON cut off in the middle, valid JSON with an array at the top, a
    // string where a number belongs, and bytes that are not JSON at all.
    const char* damaged[] = {"{\"int\": {\"a\": 1", "[1,2]", "{\"int\": {\"a\": \"text\"}}",
                             "\xff\xfe garbage"};
    for (const char* text : damaged) {
        { std::ofstream(dir.path / kPrefsFileName) << text; }
        int errors = 0;
        // Attached before the world is built, because loading happens in its constructor, and
        // removed right after it, so only errors from the load are counted.
        uint64_t id = Debug::AddLogListener(
            [&](const std::string&, const std::string&, LogType t) { errors += t == LogType::Error; });
        World world;
        Debug::RemoveLogListener(id);
        EXPECT_EQ(errors, 1) << text;
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        std::ifstream kept(dir.path / (std::string(kPrefsFileName) + ".corrupt"));
        std::stringstream ss;
        ss << kept.rdbuf();
        // The damaged text is kept unchanged under the ".corrupt" name, so the save below does not
        // lose it.
        EXPECT_EQ(ss.str(), text);
        PlayerPrefs::SetInt("a", 2);
        EXPECT_TRUE(PlayerPrefs::Save());
        // Built to load the file just saved, which shows that the damage does not come back after
        // one good save.
        World again;
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    }
}

TEST(Prefs, SaveIntoAnUnwritableFolderFailsCleanly) {
    PrefsStore store;
    // Loading a path that does not exist must not throw; the store stays usable and only Save
    // reports the failure, by returning false.
    store.Load("/proc/mrv-no-such-dir/prefs.json");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
}

// Controls keep no state of their own here: each pass hands in the current value and stores the
// one returned, which becomes the input of the next pass.
struct Panel : Behaviour {
    bool toggle = false;
    int clicks = 0;
    std::string text = "abc";
    void OnGUI() override {
        GUILayout::Label("hello");
        toggle = GUI::Toggle(Rect(1, 2, 3, 4), toggle, "Switch");
        if (GUI::Button(Rect(0, 0, 10, 10), "Press")) ++clicks;
        text = GUILayout::TextField(text);
        GUI::Window(
            7, Rect(0, 0, 100, 100), [](int) { GUILayout::Label("inside"); }, "Win");
    }
};

TEST(Gui, PassIsRecordedAndClicksReachTheNextPass) {
    WorldOptions o;
    o.loadPrefs = false;
    World world(o);
    auto p = GameObject::Create("ui")->AddComponent<Panel>();
    world.Step();
    auto& g = world.gui();
    ASSERT_TRUE(g.Has(GuiKind::Label, "hello"));
    const GuiElement* t = g.Find(GuiKind::Toggle, "Switch");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rect, Rect(1, 2, 3, 4));
    EXPECT_FALSE(t->value);
    const GuiElement* w = g.Find(GuiKind::Window, "Win");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowId, 7);
    // The label drawn by the window's function is recorded one level deeper than the window's
    // surroundings.
    EXPECT_EQ(g.Find(GuiKind::Label, "inside")->depth, 1);
    // Clicks and text only wait here; the OnGUI pass of the next step picks them up.
    g.Click("Switch");
    g.Click("Press");
    // The field has no name, so it is addressed by the text it shows at the moment.
    g.TypeText("abc", "typed");
    world.Step();
    EXPECT_TRUE(p->toggle);
    EXPECT_EQ(p->clicks, 1);
    EXPECT_EQ(p->text, "typed");
    world.Step();
    EXPECT_EQ(p->clicks, 1);  // a click is reported once
    // Looks the toggle up again because t was taken from an earlier pass.
    EXPECT_TRUE(g.Find(GuiKind::Toggle, "Switch")->value);
    // Outside a pass nothing is recorded and nothing reports input.
    EXPECT_FALSE(GUI::Button(Rect(), "Press"));
}

TEST(Clock, VirtualTimeAndScale) {
    WorldOptions o;
    o.loadPrefs = false;
    o.frameDelta = 0.25;
    World world(o);
    // Eight frames of 0.25 s give exactly 2.0 s.
    world.RunFrames(8);
    EXPECT_FLOAT_EQ(Time::time(), 2.0f);
    EXPECT_EQ(Time::frameCount(), 8);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.0f);
    Time::SetTimeScale(0);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(Time::time(), 2.0f);
    // The two frames at scale 0 add 0.5 s of unscaled time and nothing to game time.
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 2.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    world.RunFor(1);  // returns even with time standing still
    // RunFor left the count at the ten frames run above, so with no game time passing it ran none.
    EXPECT_EQ(Time::frameCount(), 10);
    Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(Clock, RealClockAdvancesWithWallTime) {
    WorldOptions o;
    o.loadPrefs = false;
    o.virtualClock = false;
    World world(o);
    // Runs three frames on the real clock. How long they take depends on the machine, so the time
    // checks below ask only for values that are not negative.
    world.Run(3, 0, true);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_GE(Time::realtimeSinceStartupAsDouble(), 0.0);
    EXPECT_GE(Time::time(), 0.0f);
}

TEST(Application, Facts) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Screen::width(), 1334);
    EXPECT_EQ(Screen::height(), 750);
    // Two calls must agree; the value itself differs between machines and is not checked.
    EXPECT_EQ(Application::deviceUniqueIdentifier(), Application::deviceUniqueIdentifier());
    EXPECT_FALSE(Application::deviceUniqueIdentifier().empty());
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    WorldOptions o;
    o.loadPrefs = false;
    World world(o);
    // Needs the world built above, since the request is stored there and is what makes Run return.
    Application::Quit();
    EXPECT_TRUE(world.quitRequested());
    world.Run(-1);  // returns at once
}

}  // namespace
