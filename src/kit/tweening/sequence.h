#pragma once
// A tween of tweens: children and callbacks placed on one timeline, played, looped and controlled as one.
// A child belongs to its sequence from the moment it is added: it is no longer driven or controlled
// on its own. Children and callbacks can only be added before the sequence starts.
#include <vector>

#include "kit/tweening/tween.h"

namespace kit::tweening {

class Sequence : public Tween {
  public:
    Sequence() : Tween(TweenType::Sequence) {}

    // Each returns false (and changes nothing) when the sequence has started or the tween cannot join:
    // killed, in a sequence already, this sequence or one holding it.
    bool Append(const std::shared_ptr<Tween>& t);
    bool Prepend(const std::shared_ptr<Tween>& t);
    // At the start of the last appended, joined or inserted item.
    bool Join(const std::shared_ptr<Tween>& t);
    bool Insert(float at, const std::shared_ptr<Tween>& t);
    bool AppendInterval(float seconds);
    bool PrependInterval(float seconds);
    bool AppendCallback(TweenCallback cb);
    bool PrependCallback(TweenCallback cb);
    bool InsertCallback(float at, TweenCallback cb);

    double LoopDuration() const override { return duration_; }
    int childCount() const { return static_cast<int>(items_.size()); }
    void Reset() override;

  protected:
    void Apply(double local, int loop, bool events) override;
    void Rewound() override;
    void Killed() override;

  private:
    struct Item {
        double start;
        std::shared_ptr<Tween> tween;  // null for a callback
        TweenCallback callback;
    };
    bool CanAdd(const std::shared_ptr<Tween>& t) const;
    void Adopt(const std::shared_ptr<Tween>& t);
    void Shift(double by);
    static double Length(const Tween& t);
    std::vector<Item> items_;
    double duration_ = 0;
    double lastStart_ = 0;
    double lastLocal_ = -1;
    int lastLoop_ = -1;
};

}  // namespace kit::tweening
