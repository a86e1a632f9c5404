#pragma once
// The world: scenes, objects, time, frame tasks, preferences, the GUI record and the frame loop.
//
// One world is "current" per process (static APIs such as Time::time() and GameObject::Create() use it);
// a new world makes itself current and the previous one is current again when it goes away.
//
// A frame (Step): clock advance -> poll of background work (web requests, bundle reads) -> Start of new
// behaviours -> fixed steps (FixedUpdate, 0.02 s each, catch-up capped by maximumDeltaTime) -> Update ->
// delayed calls -> frame tasks -> LateUpdate -> GUI pass (OnGUI) -> end of frame (destruction, scene load).
// Frame hooks run at the named phases.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/player_prefs.h"
#include "engine/frame/frame_task.h"
#include "engine/frame/time.h"
#include "engine/render/sorting_layer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/gui.h"

namespace engine {

class FrameTracer;

class PhysicsScene2D;
class PhysicsScene;

struct WorldOptions {
    // Virtual clock: every frame advances time by `frameDelta`, without waiting (tests, scripts).
    bool virtualClock = true;
    double frameDelta = 1.0 / 60.0;
    // Load the preferences from the data folder at creation.
    bool loadPrefs = true;
};

enum class FramePhase {
    FrameStart,       // after the clock advance, before fixed steps
    AfterUpdate,      // after Update and delayed calls, before frame tasks
    AfterLateUpdate,  // after LateUpdate, before the GUI pass
    EndOfFrame,       // after destruction, before a pending scene load
};

class AsyncOperation {
  public:
    bool isDone() const { return done_; }
    bool IsDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

  private:
    friend class World;
    bool done_ = false;
};

class AudioOutput;

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();
    static void SetCurrent(World* w);

    // ---- scenes
    void RegisterScene(int buildIndex, std::string name, std::function<void()> builder);
    bool HasScene(int buildIndex) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // Loads at the end of the current frame: destroys every object not marked to survive, then builds.
    std::shared_ptr<AsyncOperation> LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadScene(const std::string& name);
    // Loads now (start-up, tests). Returns false for an unknown index.
    bool LoadSceneNow(int buildIndex);
    Scene activeScene() const { return active_; }
    Scene dontDestroyScene() const { return dontDestroy_; }

    // ---- frames
    void Step();
    void RunFrames(int frames);
    // Steps until `done` holds (checked after each frame) or `maxFrames` ran; true when it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Steps until at least `seconds` of game time passed.
    void RunFor(double seconds);
    // Real-time loop: `frames` frames (< 0: until Quit), capped to `targetFps` unless `uncapped`.
    void Run(int frames, double targetFps = 60, bool uncapped = false);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    uint64_t AddFrameHook(FramePhase phase, std::function<void()> fn);
    void RemoveFrameHook(uint64_t id);

    // The profiler that hears of the frame's phases, or null (the default). The caller keeps it alive
    // while it is set.
    void SetTracer(FrameTracer* tracer) { tracer_ = tracer; }
    FrameTracer* tracer() const { return tracer_; }
    // Real time that must not count (a debugger held the frame): the next frame's delta and the
    // real-time clock leave it out.
    void SkipRealTime(double seconds) {
        realStart_ += seconds;
        lastFrameReal_ += seconds;
    }

    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    bool isPaused() const { return paused_; }
    bool isFocused() const { return focused_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    const WorldOptions& options() const { return options_; }
    // Real seconds since start-up: the wall clock, or the frame-advanced clock when virtual.
    double realtimeNow() const;
    void SetFrameDelta(double d) { options_.frameDelta = d; }
    GuiRecord& gui() { return gui_; }
    // The sound output (engine/audio/audio_output.h), made on first use.
    std::shared_ptr<AudioOutput>& audioSlot() { return audio_; }
    // The 2D physics of this world, made on first use; stepped in the fixed steps.
    PhysicsScene2D& physics2d();
    // The 3D colliders of this world for ray casts, made on first use.
    PhysicsScene& physics3d();
    PrefsStore& prefs() { return prefs_; }
    SortingLayers& sortingLayers() { return sortingLayers_; }

    // ---- objects
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    Ref<GameObject> FindGameObject(std::string_view name) const;
    template <class T>
    Ref<T> FindObjectOfType(bool includeInactive = false) const {
        for (const auto& g : objects_) {
            if (g->IsDestroyed() || (!includeInactive && !g->activeInHierarchy())) continue;
            for (const auto& c : g->components())
                if (!c->IsDestroyed())
                    if (auto t = std::dynamic_pointer_cast<T>(c)) {
                        if constexpr (std::is_base_of_v<Behaviour, T>)
                            if (!includeInactive && !t->enabled()) continue;
                        return Ref<T>(std::move(t));
                    }
        }
        return {};
    }
    template <class T>
    std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        for (const auto& g : objects_) {
            if (g->IsDestroyed() || (!includeInactive && !g->activeInHierarchy())) continue;
            for (const auto& c : g->components())
                if (!c->IsDestroyed())
                    if (auto t = std::dynamic_pointer_cast<T>(c)) out.emplace_back(std::move(t));
        }
        return out;
    }

    // ---- used by the engine's own classes
    void AddObject(const std::shared_ptr<GameObject>& go);
    void AddBehaviour(Behaviour* b);
    void ScheduleDestroy(const Ref<Object>& obj, float delay);
    void DestroyObjectNow(const Ref<Object>& obj);
    CoroutineRef StartCoroutine(Behaviour* owner, Task task);
    void StopCoroutines(Behaviour* owner);
    void StopCoroutine(Behaviour* owner, const CoroutineRef& c);
    struct InvokeEntry {
        Behaviour* owner;
        std::string name;
        std::function<void()> fn;
        double due;
        double rate;  // <= 0: once
        bool cancelled = false;
    };
    std::vector<InvokeEntry>& invokes() { return invokes_; }
    int coroutineCount() const;

  private:
    struct SceneDef {
        int buildIndex;
        std::string name;
        std::function<void()> builder;
    };
    struct Hook {
        uint64_t id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct PendingDestroy {
        Ref<Object> obj;
        double due;
    };
    void AdvanceClock();
    void StartPass();
    void ForgetUnstarted(Behaviour* b);
    void RunHooks(FramePhase phase);
    void RunInvokes();
    void RunCoroutines();
    void EndOfFrame();
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    // Stops the coroutines and invokes of a behaviour being destroyed and takes it out of the frame loop.
    void Retire(Behaviour* b);
    void Sweep();
    void SweepObjects();
    void DoLoadScene(int buildIndex);

    WorldOptions options_;
    World* previous_ = nullptr;
    TimeState time_;
    double realStart_ = 0, lastFrameReal_ = 0;
    std::vector<SceneDef> scenes_;
    Scene active_;
    Scene dontDestroy_;
    int nextSceneHandle_ = 2;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    // Behaviours whose Start has not run yet (entries of destroyed ones are nulled): the start pass walks
    // only these, not every behaviour twice a frame.
    std::vector<Behaviour*> unstarted_;
    std::vector<CoroutineRef> coroutines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<Hook> hooks_;
    uint64_t nextHookId_ = 1;
    FrameTracer* tracer_ = nullptr;
    int pendingScene_ = -1;
    std::shared_ptr<AsyncOperation> pendingOp_;
    bool needsSweep_ = false;
    bool quit_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool destroying_ = false;
    GuiRecord gui_;
    PrefsStore prefs_;
    std::shared_ptr<PhysicsScene2D> physics2d_;
    std::shared_ptr<PhysicsScene> physics3d_;
    SortingLayers sortingLayers_;
    std::shared_ptr<AudioOutput> audio_;
};

// Lookups on the current world (empty without one).
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
    World* w = World::current();
    return w ? w->FindObjectOfType<T>(includeInactive) : Ref<T>();
}
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    World* w = World::current();
    return w ? w->FindObjectsOfType<T>(includeInactive) : std::vector<Ref<T>>();
}

}  // namespace engine
