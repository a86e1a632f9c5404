/*
 * Builds the tweens that move, turn, scale, punch, shake or lead a transform along a path. Moves,
 * scales and FastBeyond360 turns hand a getter, a setter and an end value to the tweener through
 * MakeVector. The others install a progress writer, which computes the value from the eased
 * fraction, and a startup function, which records the starting pose when the tween begins. Writer
 * and startup share that record through shared pointers, so startup has to run before the first
 * write. The transform itself is held weakly, so a running tween does not keep it alive.
 */
#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/scene/transform.h"
#include "kit/tweening/shortcuts.h"
#include "kit/tweening/tween_manager.h"

namespace kit::tweening {

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Values = Tweener::Values;
constexpr float kPi = 3.14159265358979f;

Values V(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
Vector3 V3(const Values& v) {
    return {v[0], v[1], v[2]};
}

// A tweener on t: the getter and setter see the live transform, or nothing once it is gone.
TweenerPtr Make(const Ref<Transform>& t) {
    // The null result is handed on by the builders below, so whoever calls them has to test it
    // before setting options on the tween.
    TweenManager* m = TweenManager::Current();
    if (!m || !t) return nullptr;
    auto tw = m->NewTweener();
    tw->SetTarget(t);
    return tw;
}

template <class Get, class Set>
TweenerPtr MakeVector(const Ref<Transform>& t, Get get, Set set, Vector3 to, float duration) {
    auto tw = Make(t);
    if (!tw) return nullptr;
    // IsDestroyed is tested as well as the lock: a destroyed transform can still be in memory
    // while another reference holds it, and must not be read or written then.
    std::weak_ptr<Transform> w = t.shared();
    tw->Setup(
        3,
        [w, get] {
            auto s = w.lock();
            return s && !s->IsDestroyed() ? V(get(*s)) : Values{};
        },
        [w, set](const Values& v) {
            auto s = w.lock();
            if (s && !s->IsDestroyed()) set(*s, V3(v));
        },
        V(to), duration);
    return tw;
}

// The signed turn from one angle to another, within -180..180. From 350 to 10 the difference is
// -340, which fmod leaves alone and the second test turns into +20, so the object turns 20 degrees
// forward and not 340 back.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// An offset that the progress writer adds to the local position or scale it found at the start.
TweenerPtr MakeOffset(const Ref<Transform>& t, bool scale, float duration,
                      std::function<Vector3(float eased)> offset, std::function<void()> startup) {
    auto tw = Make(t);
    if (!tw) return nullptr;
    std::weak_ptr<Transform> w = t.shared();
    // Filled at startup, not here, because the transform may move between the making of the tween
    // and its start. Each write is base plus offset, never the current value plus offset, so the
    // offsets do not pile up from frame to frame.
    auto base = std::make_shared<Vector3>();
    tw->SetupProgress(
        [w, scale, base, offset = std::move(offset)](float e, int) {
            auto s = w.lock();
            if (!s || s->IsDestroyed()) return;
            Vector3 v = *base + offset(e);
            if (scale)
                s->SetLocalScale(v);
            else
                s->SetLocalPosition(v);
        },
        duration,
        [w, scale, base, startup = std::move(startup)] {
            if (auto s = w.lock()) *base = scale ? s->localScale() : s->localPosition();
            if (startup) startup();
        });
    // The offset functions shape their own swings over the fraction; a linear ease keeps those
    // swings evenly timed.
    tw->SetEase(Ease::Linear, kDefaultOvershoot, kDefaultPeriod);
    return tw;
}

// A polyline through the path, with the distance along it at each point.
struct Polyline {
    std::vector<Vector3> p;
    // The distance from p[0] to p[i] along the line: as many entries as p, never decreasing, the
    // last one the whole length. Sample relies on that order for its binary search.
    std::vector<float> at;
    void Build(const std::vector<Vector3>& pts, PathType type) {
        p.clear();
        // Three or more points are bent into a curve and cut into 16 straight pieces per span, so
        // 4 points give 3 * 16 + 1 = 49. Two points or fewer are used as they stand, as they are
        // for any other path type.
        if (type == PathType::CatmullRom && pts.size() > 2) {
            constexpr int kSteps = 16;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                // The first and last spans lack an outer neighbour, so the end point itself takes
                // its place.
                Vector3 p0 = pts[i > 0 ? i - 1 : i], p1 = pts[i], p2 = pts[i + 1];
                Vector3 p3 = pts[i + 2 < pts.size() ? i + 2 : i + 1];
                for (int k = 0; k < kSteps; ++k) {
                    float u = static_cast<float>(k) / kSteps, u2 = u * u, u3 = u2 * u;
                    p.push_back((p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                                 (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
                                0.5f);
                }
            }
            // Each span stops one step short of its end, which is the next span's first point;
            // only the very last point has to be added by itself.
            p.push_back(pts.back());
        } else {
            p = pts;
        }
        at.assign(p.size(), 0);
        for (size_t i = 1; i < p.size(); ++i) at[i] = at[i - 1] + Vector3::Distance(p[i - 1], p[i]);
    }
    // The point at fraction f of the length, and the way the path runs there.
    Vector3 Sample(float f, Vector3* dir) const {
        // Without a segment there is no direction, and with no points at.back() below would be
        // invalid.
        if (p.size() < 2) {
            if (dir) *dir = {};
            return p.empty() ? Vector3() : p.front();
        }
        // Going by length and not by point index gives the even speed. With at = {0, 1, 4} and f =
        // 0.5, s is 2, the segment found is the one ending at index 2, and u = (2 - 1) / 3. The
        // clamp stops an overshooting ease at the ends of the path.
        float s = std::clamp(f, 0.0f, 1.0f) * at.back();
        size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin());
        // At the full length upper_bound finds nothing greater and returns the size, so the index
        // is pulled back to the last segment. The lower bound keeps i - 1 valid.
        i = std::clamp<size_t>(i, 1, p.size() - 1);
        float seg = at[i] - at[i - 1];
        // Coinciding points make a segment of length zero; taking its end avoids dividing by zero.
        float u = seg > 0 ? (s - at[i - 1]) / seg : 1;
        if (dir) *dir = p[i] - p[i - 1];
        return p[i - 1] + (p[i] - p[i - 1]) * u;
    }
};

// Sidescroller2D turns about z so that the x axis points along d; TopDown2D turns about y only and
// ignores height; the default turns about y and then pitches by the climb, with the sign reversed
// because a positive x angle looks down.
Quaternion Facing(Vector3 d, PathMode mode) {
    float deg = 180 / kPi;
    switch (mode) {
        case PathMode::Sidescroller2D:
            return Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * deg);
        case PathMode::TopDown2D:
            return Quaternion::Euler(0, std::atan2(d.x, d.z) * deg, 0);
        default: {
            float flat = std::sqrt(d.x * d.x + d.z * d.z);
            return Quaternion::Euler(-std::atan2(d.y, flat) * deg, std::atan2(d.x, d.z) * deg, 0);
        }
    }
}

}  // namespace

TweenerPtr Move(const Ref<Transform>& t, Vector3 to, float duration, bool local, bool snapping) {
    TweenerPtr tw = local ? MakeVector(
                                t, [](Transform& s) { return s.localPosition(); },
                                [](Transform& s, Vector3 v) { s.SetLocalPosition(v); }, to, duration)
                          : MakeVector(
                                t, [](Transform& s) { return s.position(); },
                                [](Transform& s, Vector3 v) { s.SetPosition(v); }, to, duration);
    if (tw) tw->snapping = snapping;
    return tw;
}

TweenerPtr MoveAxis(const Ref<Transform>& t, int axis, float to, float duration, bool local, bool snapping) {
    // Only the chosen component matters; the axis constraint set below marks the one to drive. An
    // axis other than 0 or 1 counts as z.
    Vector3 end;
    (axis == 0 ? end.x : axis == 1 ? end.y : end.z) = to;
    TweenerPtr tw = Move(t, end, duration, local, snapping);
    if (tw) tw->axis = axis == 0 ? AxisConstraint::X : axis == 1 ? AxisConstraint::Y : AxisConstraint::Z;
    return tw;
}

TweenerPtr Rotate(const Ref<Transform>& t, Vector3 euler, float duration, RotateMode mode, bool local) {
    // Here the Euler angles themselves are tweened, with no shortening, so an end angle of 720 is
    // driven as a number and the object really goes round instead of staying where it is.
    if (mode == RotateMode::FastBeyond360) {
        auto get = [local](Transform& s) { return local ? s.localEulerAngles() : s.eulerAngles(); };
        auto set = [local](Transform& s, Vector3 v) {
            if (local)
                s.SetLocalEulerAngles(v);
            else
                s.SetEulerAngles(v);
        };
        return MakeVector(t, get, set, euler, duration);
    }
    auto tw = Make(t);
    if (!tw) return nullptr;
    std::weak_ptr<Transform> w = t.shared();
    // Weak, because the tweener holds these functions: a shared pointer back to it would form a
    // cycle and it would never be freed.
    std::weak_ptr<Tweener> self = tw;
    auto base = std::make_shared<Quaternion>();
    auto from = std::make_shared<Vector3>();
    auto change = std::make_shared<Vector3>();
    const bool add = mode != RotateMode::Fast;
    tw->SetupProgress(
        [w, self, base, from, change, mode, add, local](float e, int loop) {
            auto s = w.lock();
            auto me = self.lock();
            if (!s || s->IsDestroyed() || !me) return;
            // Each finished loop adds one whole change: in loop 1 at e = 0.25 the turn is 1.25
            // times the change.
            if (me->loopType == LoopType::Incremental) e += static_cast<float>(loop);
            Quaternion q = Quaternion::Euler(*from + *change * e);
            // The added turn goes before the start rotation (world axes) or after it (own axes).
            if (add) q = mode == RotateMode::WorldAxisAdd ? q * *base : *base * q;
            if (local)
                s->SetLocalRotation(q);
            else
                s->SetRotation(q);
        },
        duration,
        [w, self, base, from, change, euler, add, local] {
            auto s = w.lock();
            auto me = self.lock();
            if (!s || !me) return;
            *base = local ? s->localRotation() : s->rotation();
            if (add) {
                *from = {};
                *change = euler;
                return;
            }
            // Fast: each axis turns the short way to the end angle.
            *from = base->eulerAngles();
            // isRelative is read at startup, so it may still be set after Rotate has returned. The
            // short way applies to relative turns too: a relative 270 becomes -90 and ends in the
            // same orientation.
            Vector3 to = me->isRelative ? *from + euler : euler;
            *change = {DeltaAngle(from->x, to.x), DeltaAngle(from->y, to.y), DeltaAngle(from->z, to.z)};
        });
    return tw;
}

TweenerPtr Scale(const Ref<Transform>& t, Vector3 to, float duration) {
    return MakeVector(
        t, [](Transform& s) { return s.localScale(); }, [](Transform& s, Vector3 v) { s.SetLocalScale(v); },
        to, duration);
}

TweenerPtr Punch(const Ref<Transform>& t, bool scale, Vector3 punch, float duration, int vibrato,
                 float elasticity) {
    // Counts half waves: 10 gives five swings out and five back. At least one, so that there is
    // some movement.
    float n = static_cast<float>(std::max(vibrato, 1));
    float back = std::clamp(elasticity, 0.0f, 1.0f);
    return MakeOffset(
        t, scale, duration,
        [punch, n, back](float e) {
            // Pins the end to the start value even when an ease overshoots past 1, where the
            // fading factor 1 - e would turn negative.
            if (e >= 1) return Vector3();
            float wave = std::sin(e * n * kPi);
            // With 10 half waves and elasticity 0.5 the first peak, at e = 0.05, reaches 0.95 of
            // the punch, and the next, at e = 0.15, reaches -0.5 * 0.85 = -0.425 of it.
            if (wave < 0) wave *= back;
            return punch * (wave * (1 - e));
        },
        nullptr);
}

TweenerPtr Shake(const Ref<Transform>& t, bool scale, Vector3 strength, float duration, int vibrato,
                 float randomness, bool fadeOut) {
    TweenManager* m = TweenManager::Current();
    if (!m) return nullptr;
    int n = std::max(vibrato, 1) + 1;  // segments; the last one returns to the start
    auto points = std::make_shared<std::vector<Vector3>>();
    // Drawn once and copied into build, so building the points again gives the same shake.
    uint32_t seed = m->NextSeed();
    float spread = std::clamp(randomness, 0.0f, 180.0f);
    auto build = [points, n, strength, spread, fadeOut, seed] {
        uint32_t r = seed;
        auto rnd = [&r] {  // 0..1
            r = r * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, so the result stays below 1.
            return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
        };
        // Entries 0 and n stay zero: the shake leaves from the start value and comes back to it.
        points->assign(static_cast<size_t>(n) + 1, Vector3());
        float angle = rnd() * 360;
        for (int k = 1; k < n; ++k) {
            if (k > 1) angle += 180 + (rnd() * 2 - 1) * spread;  // back across, turned by the randomness
            float a = angle * kPi / 180;
            // With vibrato 4, n is 5 and the four points are scaled by 1, 0.75, 0.5 and 0.25. n -
            // 1 is at least 1, so the division is valid.
            float f = fadeOut ? 1 - static_cast<float>(k - 1) / static_cast<float>(n - 1) : 1;
            float zs = rnd() < 0.5f ? -1.0f : 1.0f;
            (*points)[static_cast<size_t>(k)] =
                Vector3(std::cos(a) * strength.x, std::sin(a) * strength.y, zs * strength.z * 0.5f) * f;
        }
    };
    return MakeOffset(
        t, scale, duration,
        [points, n](float e) {
            if (points->empty() || e >= 1) return Vector3();
            float s = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
            // Keeps i + 1 within the n + 1 points. With n = 5 and e = 0.5, s is 2.5: halfway
            // between points 2 and 3.
            size_t i = std::min(static_cast<size_t>(s), static_cast<size_t>(n - 1));
            return Vector3::Lerp((*points)[i], (*points)[i + 1], s - static_cast<float>(i));
        },
        build);
}

TweenerPtr Path(const Ref<Transform>& t, std::vector<Vector3> points, float duration, PathType type,
                PathMode mode, bool local, bool orient) {
    auto tw = Make(t);
    if (!tw) return nullptr;
    std::weak_ptr<Transform> w = t.shared();
    auto line = std::make_shared<Polyline>();
    tw->SetupProgress(
        [w, line, mode, local, orient](float e, int) {
            auto s = w.lock();
            if (!s || s->IsDestroyed()) return;
            Vector3 dir;
            Vector3 p = line->Sample(e, &dir);
            if (local)
                s->SetLocalPosition(p);
            else
                s->SetPosition(p);
            // A zero direction has no facing, so the rotation is left as it was.
            if (orient && mode != PathMode::Ignore && dir.sqrMagnitude() > 0) {
                if (local)
                    s->SetLocalRotation(Facing(dir, mode));
                else
                    s->SetRotation(Facing(dir, mode));
            }
        },
        duration,
        [w, line, points = std::move(points), type, local] {
            auto s = w.lock();
            if (!s) return;
            // The path begins wherever the transform is when the tween starts, which is why the
            // line is built here and not when Path is called.
            std::vector<Vector3> all{local ? s->localPosition() : s->position()};
            all.insert(all.end(), points.begin(), points.end());
            line->Build(all, type);
        });
    return tw;
}

}  // namespace kit::tweening
