/*
 * Turns a tween's progress into values and writes them out, in one of two modes: through a getter
 * and setter, or by handing the eased progress to a writer. Setup or SetupProgress stores the
 * functions, Startup fixes the start and the change, and Apply then writes start plus change times
 * progress. From may run in between to set the start early, and fromSet_ tells Startup not to read
 * it again. An exception derived from std::exception in the getter, setter or writer is logged and
 * kills the tween.
 */
#include "kit/tweening/tweener.h"

#include <cmath>

#include "engine/base/debug.h"

namespace kit::tweening {

namespace {
// The enumeration's values are not indexes, hence the mapping; -1 stands for no constraint.
int AxisIndex(AxisConstraint a) {
    switch (a) {
        case AxisConstraint::X:
            return 0;
        case AxisConstraint::Y:
            return 1;
        case AxisConstraint::Z:
            return 2;
        case AxisConstraint::W:
            return 3;
        default:
            return -1;
    }
}
}  // namespace

// dims is held to 1..4, the size of Values, so the component loops stay in bounds. A stored write_
// would take precedence over these functions, so it must be empty here, as it is after Reset.
void Tweener::Setup(int dims, Getter get, Setter set, const Values& end, float duration) {
    dims_ = std::clamp(dims, 1, 4);
    get_ = std::move(get);
    set_ = std::move(set);
    end_ = end;
    duration_ = std::max(0.0f, duration);
}

void Tweener::SetupProgress(ProgressWriter write, float duration, std::function<void()> startup) {
    write_ = std::move(write);
    startup_ = std::move(startup);
    duration_ = std::max(0.0f, duration);
}

// Without a getter the values are zeros and the read succeeds. On false the tween is already
// killed and out is unchanged, so callers must stop there.
bool Tweener::Read(Values& out) {
    try {
        out = get_ ? get_() : Values{};
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("tween getter failed, tween killed: ") + e.what());
        KillNow();
        return false;
    }
}

void Tweener::Write(const Values& v) {
    if (!set_) return;
    Values out = v;
    int axisIdx = AxisIndex(axis);
    // Reads the current values and replaces one component: with axis Y, v (1, 5, 3) and current
    // (7, 8, 9), the setter gets (7, 5, 9). An axis beyond dims_ is ignored.
    if (axisIdx >= 0 && axisIdx < dims_) {
        if (!Read(out)) return;
        out[static_cast<size_t>(axisIdx)] = v[static_cast<size_t>(axisIdx)];
    }
    try {
        set_(out);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("tween setter failed, tween killed: ") + e.what());
        KillNow();
    }
}

// With an end of 10 and a current value of 4, the tween runs from 10 to 4, or from 14 to 4 when
// relative.
void Tweener::From(bool relative) {
    if (started() || write_ || fromSet_) return;
    Values cur;
    if (!Read(cur)) return;
    Values start = end_;
    if (relative)
        for (size_t i = 0; i < static_cast<size_t>(dims_); ++i) start[i] += cur[i];
    end_ = cur;
    SetStart(start);
}

void Tweener::From(const Values& start) {
    if (started() || write_ || fromSet_) return;
    // The offset is resolved now, before SetStart overwrites the value it is measured from:
    // current 4 and end 10 give an end of 14.
    if (isRelative) {
        Values cur;
        if (!Read(cur)) return;
        for (size_t i = 0; i < static_cast<size_t>(dims_); ++i) end_[i] += cur[i];
    }
    SetStart(start);
}

void Tweener::SetStart(const Values& start) {
    start_ = start;
    fromSet_ = true;
    // By now end_ is absolute, so the relative switch no longer applies.
    isRelative = false;
    Write(start_);
}

void Tweener::Startup() {
    if (write_) {
        if (startup_) startup_();
        return;
    }
    if (!fromSet_) {
        if (!Read(start_)) return;
        // Relative ends are resolved against the value read at the start, not at Setup, so changes
        // made during a delay count.
        if (isRelative)
            for (int i = 0; i < dims_; ++i) end_[static_cast<size_t>(i)] += start_[static_cast<size_t>(i)];
    }
    for (size_t i = 0; i < 4; ++i) change_[i] = end_[i] - start_[i];
}

void Tweener::Apply(double local, int loop, bool) {
    float e = Eased(local);
    // Each finished incremental loop adds one whole change: start 0, change 10, loop 2 and
    // progress 0.5 give 25. A progress writer gets the loop number instead and does its own
    // adding.
    float add = loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    if (write_) {
        try {
            write_(e, loop);
        } catch (const std::exception& ex) {
            engine::Debug::LogError(std::string("tween setter failed, tween killed: ") + ex.what());
            KillNow();
        }
        return;
    }
    Values v = start_;
    for (size_t i = 0; i < static_cast<size_t>(dims_); ++i) {
        v[i] = start_[i] + change_[i] * (e + add);
        // Rounds the final value, after the loop offset; halves go away from zero, so 2.5 becomes
        // 3.
        if (snapping) v[i] = std::round(v[i]);
    }
    Write(v);
}

// NewTweener calls this on taking a tweener out of the pool. Emptying write_ and fromSet_ matters
// most, since either would send the next use down the wrong path.
void Tweener::Reset() {
    Tween::Reset();
    axis = AxisConstraint::None;
    snapping = false;
    dims_ = 1;
    get_ = nullptr;
    set_ = nullptr;
    write_ = nullptr;
    startup_ = nullptr;
    start_ = end_ = change_ = {};
    fromSet_ = false;
    duration_ = 0;
}

}  // namespace kit::tweening
