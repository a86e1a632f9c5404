// Object lifecycle: hook order, activation, enabling, destruction with children, destroyed references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Writes "tag:hook" into a vector shared by the recorders of a test, so the order across objects
// can be compared. While log is null the hooks still run but leave no trace.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Note(const char* what) {
        if (log) log->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
};

struct Other : Behaviour {};

class Lifecycle : public ::testing::Test {
  protected:
    WorldOptions Opts() {
        WorldOptions o;
        o.loadPrefs = false;
        o.frameDelta = 0.02;  // one fixed step per frame
        return o;
    }
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World world{Opts()};
    // Adds a recorder whose first hooks are logged too. On an active object, Awake and OnEnable
    // run inside the last SetActive call; on an inactive one they stay pending. The switch also
    // reaches behaviours already on the object.
    Ref<Recorder> Make(const Ref<GameObject>& go, std::string tag) {
        // Set the log before Awake: go through an inactive object.
        bool was = go->activeSelf();
        go->SetActive(false);
        auto r = go->AddComponent<Recorder>();
        r->log = &log;
        r->tag = std::move(tag);
        go->SetActive(was);
        return r;
    }
};

TEST_F(Lifecycle, HooksRunInEngineOrder) {
    auto go = GameObject::Create("a");
    Make(go, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    log.clear();
    // Start is owed from the activation and comes once, ahead of the first FixedUpdate; the second
    // step below shows the same order without it.
    world.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnGUI"}));
    log.clear();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnGUI"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    auto go = GameObject::Create("a");
    go->SetActive(false);
    auto r = go->AddComponent<Recorder>();
    r->log = &log;
    r->tag = "a";
    world.Step();
    EXPECT_TRUE(log.empty());
    // Awake and OnEnable run inside this call, not at the next step.
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    log.clear();
    go->SetActive(false);
    // Awake runs once in the life of a component, so this second activation brings only OnEnable.
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnEnable"}));
}

TEST_F(Lifecycle, EnabledSwitchDeliversEnableAndDisable) {
    auto go = GameObject::Create("a");
    auto r = Make(go, "a");
    log.clear();
    r->SetEnabled(false);
    // Setting the same value again is no change, so OnDisable is not sent a second time.
    r->SetEnabled(false);
    // The recorder was disabled before its first frame, so this step calls none of its hooks and
    // Start remains pending.
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"}));
    log.clear();
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(log.front(), "a:OnEnable");
    // The pending Start is delivered in the first frame after enabling, behind the OnEnable that
    // SetEnabled sent at once.
    EXPECT_EQ(log[1], "a:Start");
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    Make(child, "c");
    log.clear();
    parent->SetActive(false);
    // The child's own switch stays on; only the combined state, which takes in its ancestors,
    // turns false. That is why the child can come back later without a SetActive call of its own.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
    world.Step();
    // Still the single OnDisable: the step ran no hooks for the child.
    EXPECT_EQ(log.size(), 1u);
    // Reparenting under an active root activates it.
    log.clear();
    auto other = GameObject::Create("o");
    // Moves the child out of the inactive parent. It was awake before, so only OnEnable follows,
    // and it comes inside SetParent.
    child->transform()->SetParent(other->transform());
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnEnable"}));
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrameWithChildren) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    auto rp = Make(parent, "p");
    auto rc = Make(child, "c");
    // Gets Start out of the way, so the log of the next frame holds only the regular hooks and the
    // teardown.
    world.Step();
    log.clear();
    // Only the parent is named; the child goes with it because it hangs below it in the hierarchy.
    Object::Destroy(parent);
    EXPECT_TRUE(parent);  // still alive until the end of the frame
    world.Step();
    // The frame still ran for them, then both were destroyed: disable all, then destroy all.
    std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child);
    // References to components turn null together with the object that held them.
    EXPECT_TRUE(rp.IsNull());
    EXPECT_TRUE(rc.IsNull());
    EXPECT_EQ(world.objects().size(), 0u);
    log.clear();
    world.Step();
    EXPECT_TRUE(log.empty());
}

TEST_F(Lifecycle, DestroyedReferencesAnswerNullAndDoNothing) {
    auto go = GameObject::Create("x");
    auto t = go->transform();
    auto other = go->AddComponent<Other>();
    // Unlike Destroy, this takes effect before the call returns, so the checks below need no step.
    Object::DestroyImmediate(go);
    EXPECT_TRUE(go.IsNull());
    EXPECT_TRUE(go == nullptr);
    EXPECT_TRUE(IsNull(t));
    EXPECT_TRUE(other.IsNull());
    // Operations on destroyed objects are no-ops with empty results.
    go->SetActive(false);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_FALSE(go->transform());
    EXPECT_FALSE(go->GetComponent<Other>());
    EXPECT_FALSE(go->AddComponent<Other>());
    EXPECT_FALSE(other->gameObject());
    t->SetLocalPosition({1, 2, 3});
    // The write above was ignored: the position reads as a default Vector3, not as {1, 2, 3}.
    EXPECT_EQ(t->localPosition(), Vector3());
    EXPECT_FALSE(t->GetChild(0));
    Object::Destroy(go);  // again: nothing
    world.Step();
    // The memory stays valid while references exist.
    EXPECT_EQ(go->name(), "x");
}

TEST_F(Lifecycle, DestroyOneComponent) {
    auto go = GameObject::Create("x");
    auto r = Make(go, "x");
    world.Step();
    log.clear();
    // Given a component, Destroy removes that component and leaves its object alive, but still
    // waits for the end of the frame.
    Object::Destroy(r);
    world.Step();
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (std::vector<std::string>{"x:OnDisable", "x:OnDestroy"}));
    EXPECT_FALSE(go->GetComponent<Recorder>());
    EXPECT_TRUE(go);
    // A transform cannot go alone.
    Object::DestroyImmediate(go->transform());
    // The request to destroy the transform was ignored, so the object still has one.
    EXPECT_TRUE(go->transform());
}

TEST_F(Lifecycle, DestroyNeverAwokenComponentSkipsOnDestroy) {
    auto go = GameObject::Create("x");
    // Must come before AddComponent; on an active object Awake would run right away and OnDestroy
    // would then be due.
    go->SetActive(false);
    auto r = go->AddComponent<Recorder>();
    // With the log set, an empty result means that no hook ran, not that the recorder was mute.
    r->log = &log;
    Object::DestroyImmediate(go);
    EXPECT_TRUE(log.empty());
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        std::vector<std::string>* log;
        bool done = false;
        void Update() override {
            if (done) return;
            // Without this the spawner would add another recorder every frame.
            done = true;
            // The object is active, so Awake and OnEnable run inside this call, while the new
            // recorder has neither log nor tag.
            auto r = gameObject()->AddComponent<Recorder>();
            r->log = log;
            r->tag = "new";
        }
    };
    auto go = GameObject::Create("x");
    go->AddComponent<Spawner>()->log = &log;
    world.Step();
    EXPECT_TRUE(log.empty());  // Awake ran before the log was set; no Update this frame
    world.Step();
    // The recorder missed the rest of the frame it was added in; its first frame begins with Start
    // like that of any new component.
    EXPECT_EQ(log[0], "new:Start");
    EXPECT_EQ(log[1], "new:FixedUpdate");
}

TEST_F(Lifecycle, PauseReachesActiveBehaviours) {
    auto go = GameObject::Create("x");
    Make(go, "x");
    auto off = GameObject::Create("off");
    Make(off, "off");
    // Comes before the clear, so its OnDisable is not in the log compared below.
    off->SetActive(false);
    log.clear();
    world.SetApplicationPause(true);
    world.SetApplicationPause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"x:Pause", "x:Resume"}));
}

TEST_F(Lifecycle, HookExceptionIsLoggedAndLoopGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    auto go = GameObject::Create("x");
    // If its exception escaped the hook call, Step would throw out of the test and the recorder's
    // entry could not be checked.
    go->AddComponent<Thrower>();
    auto r = Make(go, "x");
    world.Step();
    EXPECT_NE(std::find(log.begin(), log.end(), "x:Update"), log.end());
}

TEST_F(Lifecycle, TypeNamesAndLookups) {
    auto go = GameObject::Create("root");
    auto child = GameObject::Create("kid");
    child->transform()->SetParent(go->transform());
    auto o = child->AddComponent<Other>();
    EXPECT_EQ(o->GetTypeName(), "Other");
    EXPECT_EQ(go->transform()->GetTypeName(), "Transform");
    EXPECT_EQ(go->GetTypeName(), "GameObject");
    // The search goes down from the root and finds the component on the child, while plain
    // GetComponent below looks at the root alone and finds nothing.
    EXPECT_EQ(go->GetComponentInChildren<Other>(), o);
    // The upward search begins at the object itself, so it returns the child's own transform and
    // not the root's.
    EXPECT_EQ(o->GetComponentInParent<Transform>(), child->transform());
    EXPECT_FALSE(go->GetComponent<Other>());
    EXPECT_EQ(GameObject::Find("kid"), child);
    // A slash walks the hierarchy: "kid" is looked up below "root".
    EXPECT_EQ(GameObject::Find("root/kid"), child);
    EXPECT_FALSE(GameObject::Find("nobody"));
    EXPECT_EQ(FindObjectOfType<Other>(), o);
    // From here the lookups skip the child unless they are passed true, which includes inactive
    // objects.
    child->SetActive(false);
    EXPECT_FALSE(GameObject::Find("kid"));
    EXPECT_FALSE(FindObjectOfType<Other>());
    EXPECT_EQ(FindObjectOfType<Other>(true), o);
    EXPECT_FALSE(go->GetComponentInChildren<Other>());
    EXPECT_EQ(go->GetComponentInChildren<Other>(true), o);
    EXPECT_NE(go->GetInstanceID(), child->GetInstanceID());
}

TEST_F(Lifecycle, InvokeRepeatingOnGameTime) {
    auto go = GameObject::Create("x");
    auto b = go->AddComponent<Other>();
    int calls = 0, once = 0;
    // The name is only a key for IsInvoking and CancelInvoke; the function to call is passed
    // beside it. The two numbers are the delay before the first call and the interval after it.
    b->InvokeRepeating(
        "tick", [&] { ++calls; }, 1.0f, 1.0f);
    b->Invoke(
        "once", [&] { ++once; }, 0.5f);
    EXPECT_TRUE(b->IsInvoking("tick"));
    world.RunFor(3.5);
    // Calls fall due at 1, 2 and 3 s; the fourth would come at 4 s, past the 3.5 s that were run.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(once, 1);
    // A single Invoke is no longer pending once it has fired, here at 0.5 s.
    EXPECT_FALSE(b->IsInvoking("once"));
    b->CancelInvoke("tick");
    world.RunFor(2);
    EXPECT_EQ(calls, 3);
    b->InvokeRepeating(
        "tick", [&] { ++calls; }, 0, 1);
    Object::Destroy(go);
    world.RunFor(2);
    EXPECT_EQ(calls, 4);  // ran once in the frame it was destroyed, never again
}

}  // namespace
