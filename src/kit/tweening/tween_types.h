#pragma once
// The tweening library's enumerations.
namespace kit::tweening {

enum class AutoPlay { None, AutoPlaySequences, AutoPlayTweeners, All };
// Which component of a vector or colour a tween writes (None: all of them).
enum class AxisConstraint { None = 0, X = 2, Y = 4, Z = 8, W = 16 };
enum class LogBehaviour { Default, Verbose, ErrorsOnly };
// Restart: every loop from the start; Yoyo: forwards then backwards; Incremental: each loop continues
// from where the last one ended.
enum class LoopType { Restart, Yoyo, Incremental };
// How a path tween turns its target: not at all, towards the path in 3-D, around the up axis, or around
// the view axis.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };
enum class PathType { Linear, CatmullRom };
// Fast: the shortest way to the end angles; FastBeyond360: the angles as given, full turns included;
// WorldAxisAdd / LocalAxisAdd: the end value is a rotation added around world / own axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
// Characters shown in place of the text not yet revealed by a text tween.
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };
enum class TweenType { Tweener, Sequence, Callback };
// The frame step that drives a tween; Manual ones move only on Tweens.ManualUpdate.
enum class UpdateType { Normal, Late, Fixed, Manual };

}  // namespace kit::tweening
