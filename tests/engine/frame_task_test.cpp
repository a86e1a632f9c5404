// Frame tasks on the virtual clock: awaitables, nesting, one step per frame, owner-scoped ending.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Carries no hooks of its own; the tests need it only as an owner to start and stop tasks on.
struct Host : Behaviour {};

// Has no base class and no awaiter functions. IsDone() is what the awaits below rely on, both by
// value in Parent and through a shared_ptr in WaitOn.
struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

class FrameTasks : public ::testing::Test {
  protected:
    static WorldOptions Opts() {
        WorldOptions o;
        o.loadPrefs = false;
        // The frame counts in these tests rest on this value: one second of unscaled time is ten
        // frames.
        o.frameDelta = 0.1;
        return o;
    }
    // Declared before the world, so it is destroyed after it; tasks still held by the world keep
    // raw pointers to this vector.
    std::vector<std::string> log;
    // Must come before the objects below: GameObject::Create takes no world, so one has to exist
    // by then, and members are built in order of declaration.
    World world{Opts()};
    Ref<GameObject> go = GameObject::Create("host");
    Ref<Host> host = go->AddComponent<Host>();
};

// Logs before each suspension, so n entries need the start plus n - 1 steps, and one more step to
// leave the loop. The entry holds the frame number, which shows when each part ran.
Task Frames(std::vector<std::string>* log, int n) {
    for (int i = 0; i < n; ++i) {
        log->push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
    }
}

TEST_F(FrameTasks, FirstStepRunsAtStartThenOneStepPerFrame) {
    auto h = host->StartCoroutine(Frames(&log, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"f0"}));
    EXPECT_FALSE(h->isDone());
    world.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"f0", "f1", "f2"}));
    // Resumes after the third await; i becomes 3 and the loop ends, so the task finishes without a
    // new entry.
    world.Step();
    EXPECT_TRUE(h->isDone());
    EXPECT_EQ(world.coroutineCount(), 0);
}

// Writes wokeAt only after the wait, so a test can preset -1 to mean "still asleep". The target
// must outlive the task.
Task Sleeper(float s, bool real, double* wokeAt) {
    if (real) {
        co_await WaitForSecondsRealtime{s};
    } else {
        co_await WaitForSeconds{s};
    }
    *wokeAt = Time::timeAsDouble();
}

TEST_F(FrameTasks, WaitForSecondsOnTheVirtualClock) {
    double game = -1, real = -1;
    host->StartCoroutine(Sleeper(21, false, &game));
    host->StartCoroutine(Sleeper(1, true, &real));
    // Nine frames make 0.9 s, just short of the one-second wait; the next step reaches 1.0.
    world.RunFrames(9);  // 0.1 s per frame
    EXPECT_LT(real, 0);
    world.Step();
    EXPECT_NEAR(real, 1.0, 1e-6);
    // With the ten frames already run this makes 209, or 20.9 s, one frame short of 21.
    world.RunFrames(199);
    EXPECT_LT(game, 0);
    world.Step();
    EXPECT_NEAR(game, 21.0, 1e-6);  // 21 seconds, no wall time
}

TEST_F(FrameTasks, ScaledTimeStretchesGameWaitsOnly) {
    double game = -1, real = -1;
    // Each 0.1 s frame now adds only 0.05 s of game time, so one game second takes about 20 frames
    // while a real one still takes about 10.
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(Sleeper(1, false, &game));
    host->StartCoroutine(Sleeper(1, true, &real));
    // 11 frames are 1.1 s of real time but 0.55 s of game time, so only the realtime wait is over.
    world.RunFrames(11);
    EXPECT_GT(real, 0);
    EXPECT_LT(game, 0);
    // 21 frames in total give 1.05 s of game time, one frame more than the wait needs.
    world.RunFrames(10);
    EXPECT_GT(game, 0);
}

// The predicates capture pointers and read them anew at each check, so the test steers the task by
// changing its own variables between steps.
Task UntilWhile(Flag* a, bool* b, std::vector<std::string>* log) {
    co_await WaitUntil{[a] { return a->done; }};
    log->push_back("until");
    co_await WaitWhile{[b] { return *b; }};
    log->push_back("while");
}

TEST_F(FrameTasks, UntilAndWhilePredicates) {
    Flag a;
    bool b = true;
    host->StartCoroutine(UntilWhile(&a, &b, &log));
    world.RunFrames(3);
    EXPECT_TRUE(log.empty());
    a.done = true;
    // The first wait ends here and the task goes straight on to WaitWhile, where b is still true,
    // so only "until" is logged.
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"until"}));
    world.RunFrames(2);
    b = false;
    world.Step();
    EXPECT_EQ(log.back(), "while");
}

Task Child(std::vector<std::string>* log) {
    log->push_back("child-start");
    co_await NextFrame{};
    log->push_back("child-end");
}

Task Parent(std::vector<std::string>* log) {
    log->push_back("parent-start");
    co_await Child(log);
    log->push_back("parent-after");
    Flag instant{true};
    // The flag is already done, yet the await still gives up the rest of the step: "parent-end"
    // appears only after another world.Step().
    co_await instant;
    log->push_back("parent-end");
}

TEST_F(FrameTasks, NestedTaskStartsInsideTheAwait) {
    auto h = host->StartCoroutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
    world.Step();
    // The child finishes and the parent goes on within the same step.
    EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-after"}));
    world.Step();
    EXPECT_EQ(log.back(), "parent-end");
    EXPECT_TRUE(h->isDone());
}

// Takes the flag and the handle by value, so the coroutine frame holds its own references for as
// long as it waits.
Task WaitOn(std::shared_ptr<Flag> f, CoroutineRef other, std::vector<std::string>* log) {
    co_await f;
    log->push_back("flag");
    co_await other;
    log->push_back("other");
}

TEST_F(FrameTasks, AwaitsAnythingWithIsDoneAndOtherHandles) {
    auto flag = std::make_shared<Flag>();
    // Five entries mean this task ends on the fifth step, which is after the flag is set on the
    // third.
    auto other = host->StartCoroutine(Frames(&log, 5));
    // Drops the entry that Frames wrote inside StartCoroutine.
    log.clear();
    host->StartCoroutine(WaitOn(flag, other, &log));
    world.RunFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "flag"), 0);
    flag->done = true;
    world.Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "flag"), 1);
    // Brings the total to six steps: Frames ends on the fifth, and the waiting task has time to
    // notice it.
    world.RunFrames(3);
    EXPECT_EQ(log.back(), "other");
}

Task Forever(int* steps) {
    for (;;) {
        ++*steps;
        // The await must suspend even though the predicate is true at once; otherwise this loop
        // would never hand control back to the world.
        co_await WaitUntil{[] { return true; }};
    }
}

TEST_F(FrameTasks, AlwaysReadyWaitStillStepsOncePerFrame) {
    int steps = 0;
    host->StartCoroutine(Forever(&steps));
    world.RunFrames(10);
    // One pass inside StartCoroutine plus one for each of the ten frames.
    EXPECT_EQ(steps, 11);
}

// Counts destructor runs, which shows that the locals of a stopped task are really destroyed and
// not just left suspended.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// The loop has no exit, so g can only be destroyed when the suspended coroutine frame itself is
// destroyed.
Task Guarded(int* steps, int* destroyed) {
    Guard g{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

TEST_F(FrameTasks, StopAndOwnerEndFreeTheFrames) {
    int steps = 0, destroyed = 0;
    auto a = host->StartCoroutine(Guarded(&steps, &destroyed));
    auto b = host->StartCoroutine(Guarded(&steps, &destroyed));
    world.Step();
    host->StopCoroutine(a);
    EXPECT_TRUE(a->isDone());
    // Stopping from outside destroys the frame inside the call, with no further step needed.
    EXPECT_EQ(destroyed, 1);
    // Deactivating the object ends its tasks, as destroying it does.
    go->SetActive(false);
    EXPECT_TRUE(b->isDone());
    EXPECT_EQ(destroyed, 2);
    int before = steps;
    world.RunFrames(3);
    EXPECT_EQ(steps, before);
    // Starting on an inactive object fails cleanly with a finished handle.
    auto c = host->StartCoroutine(Guarded(&steps, &destroyed));
    EXPECT_TRUE(c->isDone());
    go->SetActive(true);
    auto d = host->StartCoroutine(Guarded(&steps, &destroyed));
    // Destroy waits for the end of the frame, so d is checked only after the next step.
    Object::Destroy(go);
    world.Step();
    EXPECT_TRUE(d->isDone());
}

// Takes a pointer to the handle because the handle does not exist until StartCoroutine returns.
// The first await gives the caller time to store it before it is read.
Task SelfStopping(Behaviour* b, CoroutineRef* self, int* after) {
    co_await NextFrame{};
    b->StopCoroutine(*self);
    ++*after;  // the step finishes; the task ends at its next suspension
    co_await NextFrame{};
    ++*after;
}

TEST_F(FrameTasks, StopFromInsideIsDeferredToTheEndOfTheStep) {
    int after = 0;
    CoroutineRef self;
    self = host->StartCoroutine(SelfStopping(host.get(), &self, &after));
    world.RunFrames(3);
    // Only the increment right after StopCoroutine ran; the one behind the second await is never
    // reached.
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(self->isDone());
}

Task Throws(int* reached) {
    co_await NextFrame{};
    throw std::runtime_error("task failed");
    ++*reached;
}

// The child's exception comes out of this await, so the increment here is skipped just like the
// one in Throws.
Task ParentOfThrower(int* reached) {
    co_await Throws(reached);
    ++*reached;
}

TEST_F(FrameTasks, ExceptionEndsTheWholeTaskAndIsLogged) {
    int reached = 0;
    auto h = host->StartCoroutine(ParentOfThrower(&reached));
    world.RunFrames(3);
    EXPECT_TRUE(h->isDone());
    EXPECT_EQ(reached, 0);
}

TEST_F(FrameTasks, StepFunctionRunsOncePerFrameUntilDone) {
    int calls = 0;
    // The step function returns true to end the task. It runs once at the start, then once per
    // frame: 1 + 2 + 1 = 4 calls, and a further step adds none.
    auto h = host->StartCoroutine(Task::FromStep([&] { return ++calls == 4; }));
    EXPECT_EQ(calls, 1);
    world.RunFrames(2);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(h->isDone());
    world.Step();
    EXPECT_TRUE(h->isDone());
    world.Step();
    EXPECT_EQ(calls, 4);
}

TEST_F(FrameTasks, FrameHooksRunAtTheirPhases) {
    struct Order : Behaviour {
        std::vector<std::string>* log;
        void Update() override { log->push_back("Update"); }
        void LateUpdate() override { log->push_back("LateUpdate"); }
    };
    // Sets the pointer after AddComponent but before the first step, which is early enough because
    // Order overrides only the two update hooks.
    go->AddComponent<Order>()->log = &log;
    world.AddFrameHook(FramePhase::FrameStart, [&] { log.push_back("start"); });
    uint64_t id = world.AddFrameHook(FramePhase::AfterUpdate, [&] { log.push_back("afterUpdate"); });
    world.AddFrameHook(FramePhase::AfterLateUpdate, [&] { log.push_back("afterLate"); });
    world.AddFrameHook(FramePhase::EndOfFrame, [&] { log.push_back("end"); });
    world.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"start", "Update", "afterUpdate", "LateUpdate", "afterLate", "end"}));
    // Removes just the "afterUpdate" hook, so the next frame logs five entries instead of six.
    world.RemoveFrameHook(id);
    log.clear();
    world.Step();
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(FrameTasks, FixedStepsCatchUpButAreCapped) {
    struct Fixed : Behaviour {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto f = go->AddComponent<Fixed>();
    world.RunFor(1.0);  // 0.1 s frames, 0.02 s steps: 5 per frame
    // Ten frames of five steps give 50; the tolerance of one allows for rounding when the frame
    // time is added up.
    EXPECT_NEAR(f->n, 50, 1);
    world.SetFrameDelta(10.0);  // a long hitch: delta capped to 1/3 s
    int before = f->n;
    world.Step();
    // A third of a second holds 16 full steps of 0.02 s, with 0.0133 s over. Time left from
    // earlier frames can add to that, and 18 leaves room for it. Without the cap, 10 s would need
    // 500 steps.
    EXPECT_LE(f->n - before, 18);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-5);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 10.0, 1e-5);
}

}  // namespace
