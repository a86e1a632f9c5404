// Component and plain singletons, and the shared frame-task runner.
#include "core/singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/coroutine_system.h"
#include "core/fps_print.h"
#include "core/mono_singleton.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The counters are static, so they go on counting across instances, while the flag belongs to one
// instance and shows that Init ran on that very object.
struct AudioThing : MonoSingleton<AudioThing> {
    inline static int inits = 0, disposes = 0;
    bool initialised = false;
    void Init() override {
        ++inits;
        initialised = true;
    }
    void Dispose() override { ++disposes; }
};

// A second type, needed to show that different singletons share one Boot object.
struct OtherThing : MonoSingleton<OtherThing> {};

// The id is the number of the Init call that set it, so two instances can be told apart without
// comparing their addresses.
struct Plain : Singleton<Plain> {
    inline static int inits = 0, disposes = 0;
    int id = 0;
    void Init() override { id = ++inits; }
    void Dispose() override { ++disposes; }
};

class Singletons : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static counters keep their values between tests, so they start from zero here. The scene
        // is loaded at once so that objects made by a test have a scene to live in.
        AudioThing::inits = AudioThing::disposes = 0;
        world.RegisterScene(0, "Launch", [] {});
        world.LoadSceneNow(0);
    }
    World world{mrv::test::TestWorldOptions()};
};

TEST_F(Singletons, FirstAccessMakesBootWithConsoleAndLaterOnesReuseIt) {
    EXPECT_FALSE(GameObject::Find("Boot"));
    auto a = AudioThing::Instance();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->initialised);  // Init ran inside the first access
    EXPECT_EQ(AudioThing::inits, 1);
    EXPECT_EQ(a->gameObject()->name(), "AudioThing");
    auto boot = GameObject::Find("Boot");
    ASSERT_TRUE(boot);
    EXPECT_TRUE(boot->GetComponent<fpsPrint>());
    EXPECT_TRUE(boot->dontDestroyOnLoad());
    EXPECT_EQ(a->transform()->parent(), boot->transform());
    EXPECT_EQ(AudioThing::Instance(), a);
    auto o = OtherThing::Instance();
    EXPECT_EQ(o->transform()->parent(), boot->transform());
    int boots = 0;
    // Destroyed objects may still be in the list, so they are left out of the count.
    for (auto& g : world.objects()) boots += g->name() == "Boot" && !g->IsDestroyed();
    EXPECT_EQ(boots, 1);
    // They survive scene loads.
    SceneManager::LoadScene(0);
    // The load asked for above is carried out in this step, and the singleton has to come through
    // it without a second Init.
    world.Step();
    EXPECT_TRUE(a);
    EXPECT_EQ(AudioThing::Instance(), a);
    EXPECT_EQ(AudioThing::inits, 1);
}

TEST_F(Singletons, ExistingActiveComponentIsUsedWhereItIs) {
    // The holder is inactive while the component is added, so its creation handler waits until the
    // object is switched on. With the stored pointer cleared afterwards, the next access has to
    // find the component in the scene. It must take it where it is, without moving it below Boot
    // or making a Boot at all.
    auto holder = GameObject::Create("holder");
    holder->SetActive(false);
    auto placed = holder->AddComponent<AudioThing>();
    holder->SetActive(true);          // its creation handler stores it
    AudioThing::mInstance = nullptr;  // as if it had been placed with the scene content
    EXPECT_EQ(AudioThing::Instance(), placed);
    EXPECT_FALSE(placed->transform()->parent());
    EXPECT_FALSE(GameObject::Find("Boot"));
    EXPECT_FALSE(GameObject::Find("AudioThing"));
}

TEST_F(Singletons, DestroySelfThenAccessBuildsANewOne) {
    auto a = AudioThing::Instance();
    // Dispose runs and the stored pointer is cleared immediately, but the object itself lives
    // until the end of the frame. That is why the handle is checked for null only after the step.
    a->DestroySelf();
    EXPECT_EQ(AudioThing::disposes, 1);
    EXPECT_FALSE(AudioThing::mInstance);
    world.Step();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(AudioThing::disposes, 1);  // not again from its own OnDestroy
    auto b = AudioThing::Instance();
    EXPECT_NE(a, b);
    EXPECT_EQ(AudioThing::inits, 2);
    // Destroying the object disposes and clears too.
    Object::Destroy(b->gameObject());
    world.Step();
    EXPECT_EQ(AudioThing::disposes, 2);
    EXPECT_FALSE(AudioThing::mInstance);
}

TEST_F(Singletons, DuplicateGoingAwayKeepsTheInstance) {
    auto a = AudioThing::Instance();
    // The first instance is already stored when this one is made, so it stays a mere duplicate.
    auto dup = GameObject::Create("dup")->AddComponent<AudioThing>();
    EXPECT_EQ(AudioThing::Instance(), a);
    EXPECT_TRUE(dup->gameObject()->dontDestroyOnLoad());  // marked whether or not it became the instance
    Object::Destroy(dup->gameObject());
    world.Step();
    // The stored pointer is read directly. Going through Instance() could find or build an
    // instance and so hide a pointer that had been cleared by the duplicate.
    EXPECT_EQ(AudioThing::mInstance, a);
}

TEST(PlainSingleton, ReleaseForgetsWithoutDispose) {
    Plain::inits = Plain::disposes = 0;
    Plain* first = Plain::instance();
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(Plain::instance(), first);
    Plain::Release();
    Plain* second = Plain::instance();
    // An id of 2 proves that a new object was built and Init ran again, while the dispose count
    // stays at zero.
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(Plain::disposes, 0);
    Plain::Release();
    Plain::Release();  // nothing stored: nothing happens
}

// Counts once when it is started and once in each frame after that. It writes through the pointer,
// so the counter must live as long as the task is stepped.
Task Ticker(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

// Ends in its first step, so it is already done when the call that started it returns.
Task Short() {
    co_return;
}

TEST_F(Singletons, CoroutineSystemTracksOnlyWhatCreatStarted) {
    auto cs = CoroutineSystem::Instance();
    int a = 0, b = 0, c = 0;
    auto untracked = cs->CreatCoroutine(Ticker(&a));
    auto tracked = cs->Creat(Ticker(&b));
    EXPECT_EQ(cs->coroutines.size(), 1u);
    cs->Kill(nullptr);
    cs->Kill(untracked);  // not tracked: keeps running
    world.RunFrames(2);
    // One step at the start and two frames make 3, so the attempt to kill it had no effect.
    EXPECT_EQ(a, 3);
    EXPECT_FALSE(untracked->isDone());
    cs->Kill(tracked);
    EXPECT_TRUE(tracked->isDone());
    EXPECT_TRUE(cs->coroutines.empty());

    // Replacing a task that already ended but is still listed.
    auto ended = cs->Creat(Short());
    EXPECT_TRUE(ended->isDone());
    EXPECT_EQ(cs->coroutines.size(), 1u);
    // The second argument names the task to replace. The ended one leaves the list and the new one
    // takes its place, so the size stays 1.
    auto next = cs->Creat(Ticker(&c), ended);
    EXPECT_EQ(cs->coroutines.size(), 1u);
    EXPECT_EQ(cs->coroutines[0], next);
    EXPECT_EQ(c, 1);

    // Adds a second running task to the list, so that KillAll has more than one to end.
    auto more = cs->Creat(Ticker(&c));
    cs->KillAll();
    EXPECT_TRUE(next->isDone());
    EXPECT_TRUE(more->isDone());
    EXPECT_TRUE(cs->coroutines.empty());
    // Its tasks survive scene loads.
    SceneManager::LoadScene(0);
    world.Step();
    // KillAll works on the list, so the task that was never listed has outlived that as well as
    // the scene load.
    EXPECT_FALSE(untracked->isDone());
}

}  // namespace
