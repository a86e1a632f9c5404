/*
 * Holds the scenes, objects and frame hooks of a world and drives its frames. The process-wide
 * g_current decides which world the static lookups reach; the constructor, destructor and
 * LoadSceneNow switch it. LoadScene only records a request, while DoLoadScene does the work: it
 * destroys the roots not marked to survive, then runs the scene's builder. The Run functions
 * differ only in when they stop and how they pace their calls to Step.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics2d/physics_scene2d.h"
#include "engine/scene/world_internal.h"

namespace engine {
namespace {
World* g_current = nullptr;
}

// previous_ takes the old g_current in the initializer list, before the body overwrites it.
World::World(WorldOptions options) : options_(options), previous_(g_current) {
    g_current = this;
    Debug::SetMainThread();
    realStart_ = internal::MonotonicSeconds();
    lastFrameReal_ = realStart_;
    // Handle 1 is reserved for this scene; nextSceneHandle_ starts at 2, so loaded scenes do not
    // share it.
    dontDestroy_ = Scene{-1, "DontDestroyOnLoad", 1};
    if (options_.loadPrefs) prefs_.Load(Application::persistentDataPath() + "/" + kPrefsFileName);
}

PhysicsScene2D& World::physics2d() {
    if (!physics2d_) physics2d_ = std::make_shared<PhysicsScene2D>();
    return *physics2d_;
}

PhysicsScene& World::physics3d() {
    if (!physics3d_) physics3d_ = std::make_shared<PhysicsScene>();
    return *physics3d_;
}

World::~World() {
    World* saved = g_current;
    // Code run by the teardown may use the static lookups, so they must reach this world and not
    // another one.
    g_current = this;
    destroying_ = true;
    unstarted_.clear();  // nothing starts any more
    std::vector<GameObject*> roots;
    for (auto& g : objects_)
        if (!g->IsDestroyed() && !g->transform_->parent_) roots.push_back(g.get());
    for (GameObject* g : roots) DestroyGameObject(g);
    for (auto& c : coroutines_) c->Stop();
    coroutines_.clear();
    invokes_.clear();
    pendingDestroy_.clear();
    objects_.clear();
    behaviours_.clear();
    // With A created before B, destroying B while it is current makes A current again; destroying
    // A while B is current leaves B in place.
    g_current = saved == this ? previous_ : saved;
}

World* World::current() {
    return g_current;
}

TimeState* CurrentTimeState() {
    return g_current ? &g_current->time() : nullptr;
}

double CurrentRealtime() {
    return g_current ? g_current->realtimeNow() : 0.0;
}

GuiRecord* CurrentGuiRecord() {
    return g_current ? &g_current->gui() : nullptr;
}

PrefsStore* CurrentPrefsStore() {
    return g_current ? &g_current->prefs() : nullptr;
}

SortingLayers* CurrentSortingLayers() {
    return g_current ? &g_current->sortingLayers() : nullptr;
}

double World::realtimeNow() const {
    // The virtual clock moves only with frames, so it stands still within one. SkipRealTime hides
    // time from the other by moving realStart_ forward.
    return options_.virtualClock ? time_.realtime : internal::MonotonicSeconds() - realStart_;
}
void World::SetCurrent(World* w) {
    g_current = w;
}

// ---- scenes

void World::RegisterScene(int buildIndex, std::string name, std::function<void()> builder) {
    // Registering a known index again replaces its name and builder in place, so the scene count
    // stays the same.
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) {
            s.name = std::move(name);
            s.builder = std::move(builder);
            return;
        }
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool World::HasScene(int buildIndex) const {
    return std::any_of(scenes_.begin(), scenes_.end(),
                       [&](const SceneDef& s) { return s.buildIndex == buildIndex; });
}

// Only the latest request is kept. An unknown index returns a finished operation and leaves an
// earlier pending load as it was.
std::shared_ptr<AsyncOperation> World::LoadScene(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        op->done_ = true;
        return op;
    }
    // Its scene will not be loaded, but code waiting on the older operation must still see it end.
    if (pendingOp_) pendingOp_->done_ = true;  // superseded
    pendingScene_ = buildIndex;
    pendingOp_ = op;
    return op;
}

// When several scenes share a name, the one registered first is loaded.
std::shared_ptr<AsyncOperation> World::LoadScene(const std::string& name) {
    for (auto& s : scenes_)
        if (s.name == name) return LoadScene(s.buildIndex);
    Debug::LogError("Scene '" + name + "' couldn't be loaded");
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    return op;
}

bool World::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return false;
    }
    World* saved = g_current;
    // The builder creates objects through the static calls, which must reach this world. If no
    // world was current before, this one stays current afterwards.
    g_current = this;
    DoLoadScene(buildIndex);
    g_current = saved ? saved : this;
    return true;
}

void World::DoLoadScene(int buildIndex) {
    const SceneDef* def = nullptr;
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) def = &s;
    if (!def) return;
    // Gathered before anything is destroyed, because a callback that creates objects would grow
    // objects_ under the loop. Only the root's dontDestroy_ is looked at, so a child shares the
    // fate of its root.
    std::vector<GameObject*> roots;
    for (auto& g : objects_)
        if (!g->IsDestroyed() && !g->transform_->parent_ && !g->dontDestroy_) roots.push_back(g.get());
    for (GameObject* g : roots) DestroyGameObject(g);
    SweepObjects();
    // Must be set before the builder runs, since AddObject stamps active_ on new objects. Loading
    // the same scene again gives it a new handle.
    active_ = Scene{def->buildIndex, def->name, nextSceneHandle_++};
    auto builder = def->builder;  // the builder may register scenes
    if (builder) {
        // A builder that throws is logged and the load ends there; objects it had already made
        // stay in the new scene.
        try {
            builder();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("building scene '") + active_.name + "' threw: " + e.what());
        }
    }
}

// ---- objects

void World::AddObject(const std::shared_ptr<GameObject>& go) {
    go->world_ = this;
    go->scene_ = active_;
    objects_.push_back(go);
}

void World::AddBehaviour(Behaviour* b) {
    // Behaviours without frame hooks never enter the lists, so they get no pause or focus calls
    // either.
    if (!b->frameHooks_) return;
    b->slot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    unstarted_.push_back(b);
}

void World::ForgetUnstarted(Behaviour* b) {
    if (b->started_) return;
    // Entries are nulled, not erased, so the positions of the others hold while the list is being
    // walked.
    for (auto& u : unstarted_)
        if (u == b) u = nullptr;
}

Ref<GameObject> World::FindGameObject(std::string_view name) const {
    // A plain name matches at any depth. In "UI/Panel/Title", UI must be a root and Find follows
    // the rest; if the result is missing or inactive, the search goes on to the next root named
    // UI.
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (const auto& g : objects_) {
        if (g->IsDestroyed() || !g->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (g->name() == name) return Ref<GameObject>(g);
        } else if (!g->transform_->parent_ && g->name() == first) {
            auto t = g->transform_->Find(name.substr(slash + 1));
            if (t && t->gameObjectPtr()->activeInHierarchy()) return t->gameObject();
        }
    }
    return {};
}

// ---- hooks, pause and focus

uint64_t World::AddFrameHook(FramePhase phase, std::function<void()> fn) {
    uint64_t id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(fn)});
    return id;
}

void World::RemoveFrameHook(uint64_t id) {
    // Only clears the function, so a hook may remove itself or others while RunHooks walks the
    // list by index; RunHooks erases the empty entries after its loop.
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void World::RunHooks(FramePhase phase) {
    // The size is read anew each round, so a hook added for this phase by a running hook still
    // runs in the same pass.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn;  // the hook may add hooks
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("frame hook threw: ") + e.what());
        }
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void World::SetApplicationPause(bool paused) {
    // Set before the calls, so isPaused() already gives the new state inside the hooks.
    paused_ = paused;
    // Walks by index because a hook may add behaviours and move the storage; entries can be null.
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled())
            internal::CallHook(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void World::SetApplicationFocus(bool focused) {
    focused_ = focused;
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled())
            internal::CallHook(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
}

// ---- driving frames

void World::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

bool World::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) return true;
    }
    // Covers maxFrames of 0, where the loop never asks. After a full run without success, done is
    // called twice for the last frame, so it should bear repeated calls.
    return done();
}

void World::RunFor(double seconds) {
    // The small tolerance absorbs rounding in the summed frame times: 30 frames of 1/60 s may add
    // up to just under 0.5, which would otherwise cost a 31st frame.
    double target = time_.time + seconds - 1e-9;
    // Game time stands still at a zero time scale: run nothing rather than forever.
    for (long i = 0; time_.time < target && time_.timeScale > 0 && i < 10'000'000; ++i) Step();
}

void World::Run(int frames, double targetFps, bool uncapped) {
    double frameTime = targetFps > 0 ? 1.0 / targetFps : 0;
    double next = internal::MonotonicSeconds();
    // quit_ is read between frames, so a frame that asks to quit is still completed.
    for (int i = 0; (frames < 0 || i < frames) && !quit_; ++i) {
        Step();
        if (uncapped || frameTime <= 0) continue;
        // Counts from the schedule, not from now, so small delays are made up. At 50 fps frames
        // are due every 0.02 s; one that ends at 0.025 leaves 0.015 s until the next mark at 0.04.
        next += frameTime;
        double now = internal::MonotonicSeconds();
        if (next > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        } else if (now - next > 0.25) {
            next = now;  // fell far behind: do not race to catch up
        }
    }
}

}  // namespace engine
