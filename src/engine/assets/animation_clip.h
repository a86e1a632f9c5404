#pragma once
// An animation clip as data: float curves on object paths and properties, and timed events.
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class ByteReader;
class ByteWriter;

enum class WrapMode : int { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

struct AnimationCurveData {
    std::string path;            // object path under the animated root, "" for the root
    std::string property;        // e.g. "m_LocalPosition.x"
    std::vector<Keyframe> keys;  // sorted by time
    // Cubic Hermite between keys (engine/animation/animation_curve.cpp), constant outside them.
    float Evaluate(float t) const;
};

struct AnimationEventData {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimationClipData {
    float length = 0;
    float frameRate = 60;
    WrapMode wrapMode = WrapMode::Default;
    bool legacy = false;
    std::vector<AnimationCurveData> curves;
    std::vector<AnimationEventData> events;

    void Encode(ByteWriter& w) const;
    bool Decode(ByteReader& r, std::string& error);
};

class AnimationClip : public Object {
  public:
    explicit AnimationClip(AnimationClipData data) : data_(std::move(data)) {}
    AnimationClip() = default;
    float length() const { return data_.length; }
    float frameRate() const { return data_.frameRate; }
    void SetFrameRate(float f) {
        if (f > 0) data_.frameRate = f;
    }
    WrapMode wrapMode() const { return data_.wrapMode; }
    void SetWrapMode(WrapMode m) { data_.wrapMode = m; }
    bool legacy() const { return data_.legacy; }
    void SetLegacy(bool on) { data_.legacy = on; }
    // Sets the curve of a property of the object at `path` (replacing one of the same path and property);
    // no keys removes it. The clip lasts at least until the last key of its curves.
    void SetCurve(const std::string& path, const std::string& property, std::vector<Keyframe> keys);
    void ClearCurves();
    bool isLooping() const {
        return data_.wrapMode == WrapMode::Loop || data_.wrapMode == WrapMode::PingPong;
    }
    const std::vector<AnimationCurveData>& curves() const { return data_.curves; }
    const std::vector<AnimationEventData>& events() const { return data_.events; }
    void AddEvent(AnimationEventData e);
    const AnimationClipData& data() const { return data_; }

  private:
    AnimationClipData data_;
};

}  // namespace engine
