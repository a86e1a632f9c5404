/*
 * Edits a clip's curves and events in memory and turns the clip data into bytes and back. SetCurve
 * and AddEvent keep keys and events ordered by time, and Decode refuses keys that go backwards.
 * Encode and Decode go through the fields in the same order, so a change to one must be matched in
 * the other.
 */
#include "engine/assets/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/bundle/byte_io.h"

namespace engine {

void AnimationClip::SetCurve(const std::string& path, const std::string& property,
                             std::vector<Keyframe> keys) {
    auto& cs = data_.curves;
    // The old curve goes first, so a second call for the same path and property replaces it and an
    // empty key list removes it.
    std::erase_if(cs, [&](const AnimationCurveData& c) { return c.path == path && c.property == property; });
    if (keys.empty()) return;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; });
    // Length only grows here: replacing a curve that ended at 3 with one ending at 2 leaves it at
    // 3.
    if (keys.back().time > data_.length) data_.length = keys.back().time;
    cs.push_back({path, property, std::move(keys)});
}

void AnimationClip::ClearCurves() {
    data_.curves.clear();
}

void AnimationClip::AddEvent(AnimationEventData e) {
    // upper_bound puts an event after those with the same time, so ties keep the order in which
    // they were added.
    auto pos = std::upper_bound(data_.events.begin(), data_.events.end(), e.time,
                                [](float t, const AnimationEventData& x) { return t < x.time; });
    data_.events.insert(pos, std::move(e));
}

void AnimationClipData::Encode(ByteWriter& w) const {
    w.F32(length);
    w.F32(frameRate);
    w.I32(static_cast<int>(wrapMode));
    w.Bool(legacy);
    w.U32(static_cast<uint32_t>(curves.size()));
    for (const auto& c : curves) {
        w.Str(c.path);
        w.Str(c.property);
        w.U32(static_cast<uint32_t>(c.keys.size()));
        for (const auto& k : c.keys) {
            w.F32(k.time);
            w.F32(k.value);
            w.F32(k.inTangent);
            w.F32(k.outTangent);
        }
    }
    w.U32(static_cast<uint32_t>(events.size()));
    for (const auto& e : events) {
        w.F32(e.time);
        w.Str(e.functionName);
        w.Str(e.stringParameter);
        w.F32(e.floatParameter);
        w.I32(e.intParameter);
    }
}

bool AnimationClipData::Decode(ByteReader& r, std::string& error) {
    length = r.F32();
    frameRate = r.F32();
    int wrap = r.I32();
    legacy = r.Bool();
    if (r.ok() && wrap != 0 && wrap != 1 && wrap != 2 && wrap != 4 && wrap != 8) r.Fail("bad wrap mode");
    if (r.ok() && (!std::isfinite(length) || length < 0 || !std::isfinite(frameRate) || frameRate <= 0))
        r.Fail("bad clip length or frame rate");
    wrapMode = static_cast<WrapMode>(wrap);
    uint32_t nc = r.Count(12);
    curves.resize(nc);
    for (auto& c : curves) {
        c.path = r.Str();
        c.property = r.Str();
        uint32_t nk = r.Count(16);
        c.keys.resize(nk);
        float last = -INFINITY;
        for (auto& k : c.keys) {
            k.time = r.F32();
            k.value = r.F32();
            k.inTangent = r.F32();
            k.outTangent = r.F32();
            // Equal times pass, so 0, 1, 1 is accepted and 0, 2, 1 is not; the negated test also
            // catches a NaN time.
            if (r.ok() && !(k.time >= last)) r.Fail("keys out of order");
            last = k.time;
        }
        if (!r.ok()) break;
    }
    uint32_t ne = r.Count(20);
    events.resize(ne);
    for (auto& e : events) {
        e.time = r.F32();
        e.functionName = r.Str();
        e.stringParameter = r.Str();
        e.floatParameter = r.F32();
        e.intParameter = r.I32();
        if (!r.ok()) break;
    }
    // On failure the fields are already partly overwritten, so the caller must not use the object
    // after a false return.
    if (!r.ok()) error = "animation clip: " + r.error();
    return r.ok();
}

}  // namespace engine
