#pragma once
// A tween of values: up to four floats read through a getter and written through a setter, or a tween
// of its own eased progress that drives whatever its writer wants (punch, shake, path and text tweens).
#include <array>

#include "kit/tweening/tween.h"

namespace kit::tweening {

class Tweener : public Tween {
  public:
    using Values = std::array<float, 4>;
    using Getter = std::function<Values()>;
    using Setter = std::function<void(const Values&)>;
    // Writes the value at the eased progress (0..1, beyond for overshooting eases) of loop number `loop`.
    using ProgressWriter = std::function<void(float eased, int loop)>;

    Tweener() : Tween(TweenType::Tweener) {}

    // A tween of `dims` components from the value at its start to `end` over `duration` seconds.
    void Setup(int dims, Getter get, Setter set, const Values& end, float duration);
    // A tween of its progress; `startup` runs when it starts (start values are read there).
    void SetupProgress(ProgressWriter write, float duration, std::function<void()> startup = nullptr);

    // Makes the end value the start: the tween runs from `end` (or from the current value plus `end` when
    // relative) back to the current value, written at once. Only before the tween starts.
    void From(bool relative);
    // Runs from `start` to the end value (the current value plus the end value when relative).
    void From(const Values& start);
    AxisConstraint axis = AxisConstraint::None;
    bool snapping = false;

    int dims() const { return dims_; }
    Values startValue() const { return start_; }
    Values endValue() const { return end_; }
    double LoopDuration() const override { return duration_; }
    void Reset() override;

  protected:
    void Startup() override;
    void Apply(double local, int loop, bool events) override;

  private:
    bool Read(Values& out);
    void Write(const Values& v);
    void SetStart(const Values& start);
    int dims_ = 1;
    Getter get_;
    Setter set_;
    ProgressWriter write_;
    std::function<void()> startup_;
    Values start_{}, end_{}, change_{};
    bool fromSet_ = false;
    double duration_ = 0;
};

}  // namespace kit::tweening
