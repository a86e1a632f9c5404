#pragma once
// The tweens of a world and the defaults new tweens take. It lives on a hidden scene object "Tweens"
// (kept across scene loads) whose frame hooks drive the tweens of each update type; it goes with its world.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/behaviour.h"
#include "kit/tweening/sequence.h"
#include "kit/tweening/tweener.h"

namespace kit::tweening {

class TweenManager {
  public:
    // The manager of the current world, made on first use; null without a world.
    static TweenManager* Current();

    // ---- defaults of new tweens and the library's switches
    Ease defaultEase = Ease::OutQuad;
    float defaultAmplitude = kDefaultOvershoot;
    float defaultPeriod = kDefaultPeriod;
    AutoPlay defaultAutoPlay = AutoPlay::All;
    bool defaultAutoKill = true;
    LoopType defaultLoopType = LoopType::Restart;
    bool defaultRecyclable = false;
    UpdateType defaultUpdateType = UpdateType::Normal;
    bool defaultTimeScaleIndependent = false;
    LogBehaviour logBehaviour = LogBehaviour::Default;
    // Tweens always end quietly when their target goes; the switch only decides whether that is logged.
    bool safeMode = true;
    float timeScale = 1;  // of every tween

    // Sets the switches and reserves room for the default capacities.
    void Init(bool recycleAllByDefault, bool useSafeMode, LogBehaviour log);
    // Reserves room for this many tweeners and sequences (more still fit: the lists grow).
    void SetCapacity(int tweeners, int sequences);
    int tweenersCapacity() const { return tweenersCapacity_; }
    int sequencesCapacity() const { return sequencesCapacity_; }

    // A new tweener or sequence with the defaults, playing unless auto play says otherwise.
    std::shared_ptr<Tweener> NewTweener();
    std::shared_ptr<Sequence> NewSequence();
    // Takes a tween out of the list (it joined a sequence).
    void Detach(const Tween* t);

    // Drives every tween of the update type: dt of the scaled and of the unscaled clock.
    void Update(UpdateType type, double dt, double unscaledDt);

    // The tweens whose id is `id` / whose target is `target` (all when neither is given).
    std::vector<std::shared_ptr<Tween>> Find(const TweenId* id, const engine::Object* target) const;
    const std::vector<std::shared_ptr<Tween>>& tweens() const { return tweens_; }
    int TotalPlayingTweens() const;
    int TotalActiveTweens() const;
    int pooled() const { return static_cast<int>(pool_.size()); }
    // Drops the pooled tweeners.
    void ClearPool() { pool_.clear(); }

    // Seeds of the shake tweens: a fixed series per world, so runs repeat exactly.
    uint32_t NextSeed() { return seed_ = seed_ * 1664525u + 1013904223u; }

    void LogInfo(const std::string& line) const;
    void LogWarning(const std::string& line) const;

  private:
    void Sweep();
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tweener>> pool_;
    int tweenersCapacity_ = 200;
    int sequencesCapacity_ = 50;
    int updating_ = 0;
    uint32_t seed_ = 12345;
};

// The hidden component that carries the manager and gives it the frame steps.
class TweenRunner : public engine::Behaviour {
  public:
    TweenManager manager;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
};

}  // namespace kit::tweening
