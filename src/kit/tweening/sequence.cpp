/*
 * Lays child tweens and callbacks on one timeline and drives them from the sequence's own local
 * time. The building calls work only before the start and keep each item's start, the total
 * duration_ and lastStart_, where Join places the next child. Apply then turns local time into a
 * position for each child and calls GoTo on it. Items are visited in list order, not sorted by
 * start, and backwards when time runs back.
 */
#include "kit/tweening/sequence.h"

#include <algorithm>

#include "engine/base/debug.h"
#include "kit/tweening/tween_manager.h"

namespace kit::tweening {

double Sequence::Length(const Tween& t) {
    return t.delay + t.FullDuration();
}

bool Sequence::CanAdd(const std::shared_ptr<Tween>& t) const {
    if (started()) {
        engine::Debug::LogWarning("a sequence that has started takes no more children");
        return false;
    }
    if (!t || !t->IsActive() || t->IsInSequence() || t.get() == this) return false;
    // A sequence may not take the sequence that holds it.
    for (const Tween* up = this; up; up = up->owner_)
        if (up == t.get()) return false;
    return true;
}

// From here on the child belongs to this sequence: it is taken out of the manager and moves only
// through Apply. This must come before Length is read, so that the length is that of the changed
// child.
void Sequence::Adopt(const std::shared_ptr<Tween>& t) {
    if (t->loops < 0) t->loops = 1;  // an endless child would make the sequence endless
    t->SetOwner(this);
    t->playing_ = false;
    if (TweenManager* m = TweenManager::Current()) m->Detach(t.get());
}

bool Sequence::Append(const std::shared_ptr<Tween>& t) {
    return Insert(static_cast<float>(duration_), t);
}

bool Sequence::Join(const std::shared_ptr<Tween>& t) {
    return Insert(static_cast<float>(lastStart_), t);
}

bool Sequence::Insert(float at, const std::shared_ptr<Tween>& t) {
    if (!CanAdd(t)) return false;
    Adopt(t);
    double start = std::max(0.0f, at);
    // The child's delay is folded into the item's start, while lastStart_ leaves it out. Inserting
    // at 2 a child with delay 0.5 and full duration 1 gives start 2.5, lastStart_ 2 and an end of
    // 3.5.
    items_.push_back({start + t->delay, t, nullptr});
    lastStart_ = start;
    duration_ = std::max(duration_, start + Length(*t));
    return true;
}

void Sequence::Shift(double by) {
    for (Item& i : items_) i.start += by;
    duration_ += by;
    lastStart_ += by;
}

bool Sequence::Prepend(const std::shared_ptr<Tween>& t) {
    if (!CanAdd(t)) return false;
    Adopt(t);
    // Makes room at the front, delay included, before the new item goes in, so the new item is not
    // shifted itself.
    Shift(Length(*t));
    items_.insert(items_.begin(), Item{t->delay, t, nullptr});
    lastStart_ = 0;
    return true;
}

bool Sequence::AppendInterval(float seconds) {
    if (started()) return false;
    duration_ += std::max(0.0f, seconds);
    return true;
}

bool Sequence::PrependInterval(float seconds) {
    if (started()) return false;
    Shift(std::max(0.0f, seconds));
    return true;
}

bool Sequence::AppendCallback(TweenCallback cb) {
    return InsertCallback(static_cast<float>(duration_), std::move(cb));
}

bool Sequence::PrependCallback(TweenCallback cb) {
    if (started()) return false;
    // Takes no time, so nothing shifts; being first in the list, it runs before other items at 0
    // when time runs forward.
    items_.insert(items_.begin(), Item{0, nullptr, std::move(cb)});
    return true;
}

bool Sequence::InsertCallback(float at, TweenCallback cb) {
    if (started()) return false;
    double start = std::max(0.0f, at);
    items_.push_back({start, nullptr, std::move(cb)});
    // lastStart_ is left alone, so Join still lines up with the last tween added.
    duration_ = std::max(duration_, start);
    return true;
}

void Sequence::Apply(double local, int loop, bool events) {
    if (loop != lastLoop_) {
        bool yoyo = loopType == LoopType::Yoyo;
        if (!yoyo && lastLoop_ >= 0) {
            // A new loop starts from the beginning: children go back to their start, last first.
            for (auto it = items_.rbegin(); it != items_.rend(); ++it)
                if (it->tween && it->tween->started()) it->tween->GoTo(0, false);
        }
        // The -1 lies before any start, so callbacks at 0 can fire. Odd yoyo loops keep the last
        // time, so a falling `local` counts as running backwards.
        if (!yoyo || loop % 2 == 0) lastLocal_ = -1;
        lastLoop_ = loop;
    }
    const bool forward = local >= lastLocal_;
    auto visit = [&](Item& i) {
        if (!IsActive()) return;
        if (!i.tween) {
            // Frame times add up in float steps: within 1e-5 s of a callback is at it.
            if (forward && events && lastLocal_ < i.start - 1e-5 && i.start <= local + 1e-5)
                Fire(i.callback, "sequence");
            return;
        }
        Tween& t = *i.tween;
        if (!t.IsActive()) return;
        if (t.TargetLost()) return t.KillNow();
        if (local < i.start && !t.started()) return;  // not reached yet
        // A started child is held at its ends: with start 2 and full duration 1, a local time of
        // 3.5 gives 1 and a local time of 1 gives 0.
        double to = std::clamp(local - i.start, 0.0, t.FullDuration());
        // A child that has not started gets its first GoTo even if it is already at that position.
        if (!t.started() || to != t.position()) t.GoTo(to, events);
    };
    if (forward)
        for (size_t k = 0; k < items_.size(); ++k) visit(items_[k]);
    else
        for (size_t k = items_.size(); k-- > 0;) visit(items_[k]);
    lastLocal_ = local;
}

void Sequence::Rewound() {
    // Makes the next Apply count as a first loop: callbacks can fire again, and the pass that
    // returns children to their start is skipped.
    lastLocal_ = -1;
    lastLoop_ = -1;
}

void Sequence::Killed() {
    for (Item& i : items_)
        if (i.tween) i.tween->KillNow();
}

void Sequence::Reset() {
    Tween::Reset();
    items_.clear();
    duration_ = lastStart_ = 0;
    lastLocal_ = -1;
    lastLoop_ = -1;
}

}  // namespace kit::tweening
