/*
 * Keeps the list of running tweens, advances those of one update type per pass and drops the ones
 * that have ended. New tweeners and sequences are appended to the list, TweenRunner's hooks call
 * Update for the Normal, Late and Fixed types, and Sweep erases dead entries once no pass is
 * running. Callbacks may add, detach or kill tweens in mid-pass, so the list is never shortened
 * while updating_ is above zero. Ended recyclable tweeners can move to a pool, from which
 * NewTweener takes them first.
 */
#include "kit/tweening/tween_manager.h"

#include <algorithm>

#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace kit::tweening {

// No pointer is cached here: the runner found in the scene is the record of the manager, so the
// lookup is repeated on every call.
TweenManager* TweenManager::Current() {
    if (!engine::World::current()) return nullptr;
    if (auto r = engine::FindObjectOfType<TweenRunner>(true)) return &r->manager;
    auto go = engine::GameObject::Create("Tweens");
    engine::Object::DontDestroyOnLoad(go);
    return &go->AddComponent<TweenRunner>()->manager;
}

// The log behaviour is set before LogInfo, so the new setting decides whether that line appears.
// The capacities are passed back unchanged just to reserve the room.
void TweenManager::Init(bool recycleAllByDefault, bool useSafeMode, LogBehaviour log) {
    defaultRecyclable = recycleAllByDefault;
    safeMode = useSafeMode;
    logBehaviour = log;
    SetCapacity(tweenersCapacity_, sequencesCapacity_);
    LogInfo("tweening initialised");
}

// Negative counts become 0. Lowering a capacity frees no memory, as reserve does not shrink, but
// it lowers the limit of the pool and the size at which growth is logged.
void TweenManager::SetCapacity(int tweeners, int sequences) {
    tweenersCapacity_ = std::max(tweeners, 0);
    sequencesCapacity_ = std::max(sequences, 0);
    tweens_.reserve(static_cast<size_t>(tweenersCapacity_) + static_cast<size_t>(sequencesCapacity_));
}

std::shared_ptr<Tweener> TweenManager::NewTweener() {
    std::shared_ptr<Tweener> t;
    if (!pool_.empty()) {
        t = std::move(pool_.back());
        pool_.pop_back();
        // Reset has to come before the defaults below, or it would wipe them along with the
        // previous use's settings.
        t->Reset();
    } else {
        t = std::make_shared<Tweener>();
    }
    t->SetEase(defaultEase, defaultAmplitude, defaultPeriod);
    t->autoKill = defaultAutoKill;
    t->loopType = defaultLoopType;
    t->recyclable = defaultRecyclable;
    t->updateType = defaultUpdateType;
    t->ignoreTimeScale = defaultTimeScaleIndependent;
    if (defaultAutoPlay == AutoPlay::All || defaultAutoPlay == AutoPlay::AutoPlayTweeners) t->Play();
    tweens_.push_back(t);
    // With the default 200 + 50 the 251st entry is the first to log. Ended tweens that are not yet
    // swept count too.
    if (static_cast<int>(tweens_.size()) > tweenersCapacity_ + sequencesCapacity_)
        LogInfo("more tweens than the capacity: the lists grow");
    return t;
}

// Sequences take Linear instead of defaultEase, and defaultRecyclable is not applied because Sweep
// pools tweeners only.
std::shared_ptr<Sequence> TweenManager::NewSequence() {
    auto s = std::make_shared<Sequence>();
    s->SetEase(Ease::Linear, defaultAmplitude, defaultPeriod);
    s->autoKill = defaultAutoKill;
    s->loopType = defaultLoopType;
    s->updateType = defaultUpdateType;
    s->ignoreTimeScale = defaultTimeScaleIndependent;
    if (defaultAutoPlay == AutoPlay::All || defaultAutoPlay == AutoPlay::AutoPlaySequences) s->Play();
    tweens_.push_back(s);
    return s;
}

// Empties the slot instead of erasing it: during a pass, erasing would shift later tweens down and
// the loop in Update would skip one.
void TweenManager::Detach(const Tween* t) {
    for (auto& p : tweens_)
        if (p.get() == t) p.reset();
    if (!updating_) Sweep();
}

void TweenManager::Update(UpdateType type, double dt, double unscaledDt) {
    // A counter and not a flag, so that an Update called from a callback leaves the sweeping to
    // the outermost pass.
    ++updating_;
    // Tweens made by callbacks during this pass wait for the next one.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        // The copy keeps the tween alive through its own callbacks, even if Detach empties its
        // slot or a new tween makes the vector reallocate.
        std::shared_ptr<Tween> t = tweens_[i];
        if (!t || !t->IsActive() || t->updateType != type) continue;
        if (t->TargetLost()) {
            if (!safeMode || logBehaviour == LogBehaviour::Verbose)
                LogWarning("a tween's target was destroyed: the tween is killed");
            t->KillNow();
            continue;
        }
        // ignoreTimeScale picks the clock, but the manager's timeScale applies to both: with dt
        // 0.01, unscaledDt 0.02 and timeScale 2, such a tween advances by 0.04.
        t->Advance((t->ignoreTimeScale ? unscaledDt : dt) * timeScale);
    }
    --updating_;
    if (!updating_) Sweep();
}

void TweenManager::Sweep() {
    auto dead = [](const std::shared_ptr<Tween>& t) { return !t || !t->IsActive(); };
    for (auto& t : tweens_) {
        // Taken by reference, since a copy of the pointer would raise the use count tested below.
        // Tweeners that fail that test, or find the pool full, are simply erased.
        if (!t || t->IsActive() || !t->recyclable || t->tweenType() != TweenType::Tweener) continue;
        // Only a tween nobody else holds is reused: a script's handle must never start driving another.
        if (t.use_count() == 1 && static_cast<int>(pool_.size()) < tweenersCapacity_)
            pool_.push_back(std::static_pointer_cast<Tweener>(std::move(t)));
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), dead), tweens_.end());
}

// A null argument means no filter, and when both are given both must match. The returned pointers
// keep the tweens alive, so a caller may kill them while going through the result.
std::vector<std::shared_ptr<Tween>> TweenManager::Find(const TweenId* id,
                                                       const engine::Object* target) const {
    std::vector<std::shared_ptr<Tween>> out;
    for (const auto& t : tweens_) {
        if (!t || !t->IsActive()) continue;
        if (id && !(t->id == *id)) continue;
        if (target && t->target().get() != target) continue;
        out.push_back(t);
    }
    return out;
}

// The null check matters when a callback asks: a detached tween leaves an empty slot until the
// pass ends.
int TweenManager::TotalPlayingTweens() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t && t->IsPlaying(); }));
}

int TweenManager::TotalActiveTweens() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t && t->IsActive(); }));
}

void TweenManager::LogInfo(const std::string& line) const {
    if (logBehaviour == LogBehaviour::Verbose) engine::Debug::Log("Tweens: " + line);
}

// Warnings appear under Default and Verbose, whereas LogInfo needs Verbose.
void TweenManager::LogWarning(const std::string& line) const {
    if (logBehaviour != LogBehaviour::ErrorsOnly) engine::Debug::LogWarning("Tweens: " + line);
}

void TweenRunner::Update() {
    manager.Update(UpdateType::Normal, engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void TweenRunner::LateUpdate() {
    manager.Update(UpdateType::Late, engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void TweenRunner::FixedUpdate() {
    // Fixed steps are the same length whatever the time scale (it changes how many run).
    double dt = engine::Time::fixedDeltaTime();
    manager.Update(UpdateType::Fixed, dt, dt);
}

}  // namespace kit::tweening
