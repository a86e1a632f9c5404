#pragma once
// Tweens of engine objects: each makes a tweener on the current world's manager whose target is the
// object, so destroying the object ends the tween. Null without a world or without the object.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "kit/tweening/tweener.h"

namespace engine {
class AudioSource;
class Camera;
class Graphic;
class Material;
class RectTransform;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace kit::tweening {

template <class T>
using Ref = engine::Ref<T>;
using TweenerPtr = std::shared_ptr<Tweener>;

// A tween of a value through a getter and a setter (1..4 components); no target.
TweenerPtr To(int dims, Tweener::Getter get, Tweener::Setter set, const Tweener::Values& end, float duration);

// An empty tween that calls `done` after `seconds` of its update's time (a timer on the tween clock).
TweenerPtr After(float seconds, TweenCallback done);

// ---- transforms (shortcuts_transform.cpp)
TweenerPtr Move(const Ref<engine::Transform>& t, engine::Vector3 to, float duration, bool local,
                bool snapping);
// One axis (0: x, 1: y, 2: z) of the position.
TweenerPtr MoveAxis(const Ref<engine::Transform>& t, int axis, float to, float duration, bool local,
                    bool snapping);
TweenerPtr Rotate(const Ref<engine::Transform>& t, engine::Vector3 euler, float duration, RotateMode mode,
                  bool local);
TweenerPtr Scale(const Ref<engine::Transform>& t, engine::Vector3 to, float duration);
// Swings the local position (or scale) out by `punch` and back, `vibrato` times, the backward swings
// `elasticity` (0..1) as far; ends where it started.
TweenerPtr Punch(const Ref<engine::Transform>& t, bool scale, engine::Vector3 punch, float duration,
                 int vibrato, float elasticity);
// Shakes the local position (or scale) `vibrato` times within `strength`, each shake turned at most
// `randomness` degrees from the way back; smaller towards the end when `fadeOut`; ends where it started.
TweenerPtr Shake(const Ref<engine::Transform>& t, bool scale, engine::Vector3 strength, float duration,
                 int vibrato, float randomness, bool fadeOut);
// Moves along the way points (from the current position) at an even speed; `orient` turns the object
// along the path as `mode` says.
TweenerPtr Path(const Ref<engine::Transform>& t, std::vector<engine::Vector3> points, float duration,
                PathType type, PathMode mode, bool local, bool orient);

// ---- colours, fades and other values (shortcuts_values.cpp)
TweenerPtr ColorTo(const Ref<engine::Graphic>& g, engine::Color to, float duration);
TweenerPtr FadeTo(const Ref<engine::Graphic>& g, float alpha, float duration);
TweenerPtr ColorTo(const Ref<engine::SpriteRenderer>& r, engine::Color to, float duration);
TweenerPtr FadeTo(const Ref<engine::SpriteRenderer>& r, float alpha, float duration);
TweenerPtr ColorTo(const Ref<engine::Material>& m, engine::Color to, float duration,
                   const std::string& property);
TweenerPtr FadeTo(const Ref<engine::Material>& m, float alpha, float duration, const std::string& property);
TweenerPtr OrthoSize(const Ref<engine::Camera>& c, float to, float duration);
TweenerPtr Volume(const Ref<engine::AudioSource>& a, float to, float duration);
TweenerPtr AnchorPos(const Ref<engine::RectTransform>& r, engine::Vector2 to, float duration, bool snapping);
// Writes `to` over the text one character at a time; the characters not yet written show the old text,
// or scramble characters of the mode (`chars` for Custom) when one is given.
TweenerPtr TextTo(const Ref<engine::Text>& t, const std::string& to, float duration, ScrambleMode mode,
                  const std::string& chars);

}  // namespace kit::tweening
