// Sound and animation of the engine: audio sources and clips, the listener, animation curves and clips,
// the legacy animation player, avatar masks and the playable graph.
#include <algorithm>

#include "binding/binding.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_curve.h"
#include "engine/animation/animation_pose.h"
#include "engine/animation/avatar_mask.h"
#include "engine/animation/playable_graph.h"
#include "engine/assets/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object_clone.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/vertex_helper.h"
#include "engine_lua/lua_engine_av_notes.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;

// Pairs the name a script uses with the C++ value; RegisterAudio hands the table to the registry.
// The names need not match the C++ spelling, so renaming an enumerator leaves scripts alone, while
// changing a string here changes what scripts must write.
constexpr binding::EnumName<AudioRolloffMode> kRolloffNames[] = {
    {"Logarithmic", AudioRolloffMode::Logarithmic},
    {"Linear", AudioRolloffMode::Linear},
    {"Custom", AudioRolloffMode::Custom}};
// Registered once, with the curves, but used more widely: the wrapMode of a clip, of a legacy
// state and of the legacy player all have this type.
constexpr binding::EnumName<WrapMode> kWrapNames[] = {{"Default", WrapMode::Default},
                                                      {"Once", WrapMode::Once},
                                                      {"Loop", WrapMode::Loop},
                                                      {"PingPong", WrapMode::PingPong},
                                                      {"ClampForever", WrapMode::ClampForever}};
constexpr binding::EnumName<PlayState> kPlayStateNames[] = {{"Paused", PlayState::Paused},
                                                            {"Playing", PlayState::Playing}};

// Where an animation output or a sampled clip writes: a component's object, or the object itself.
Ref<GameObject> TargetOf(const Ref<Object>& o) {
    // The object itself is tried first, then a component is followed to its owner. Anything that
    // is neither gives an empty Ref: SampleAnimation then does nothing, while
    // AnimationPlayableOutput.Create passes the empty target on.
    if (auto go = o.As<GameObject>()) return go;
    if (auto c = o.As<Component>()) return c->gameObject();
    return {};
}

// Binds clips, sources, the listener and the output. Lambdas stand in where a call needs a default
// argument, a result built for the script or an error turned into an exception; the rest binds the
// engine's members directly. Offsets and counts of clip data are in frames, so one step covers a
// sample of every channel.
void RegisterAudio(binding::Registry& r) {
    using P = std::vector<std::string>;
    r.Enum<AudioRolloffMode>("Engine.AudioRolloffMode", kRolloffNames);
    r.Class<AudioClip>("Engine.AudioClip")
        .Method("GetData",
                [](const AudioClip& c, int offsetSamples, std::optional<int> count) {
                    // Cut at the clip's end: a large count must not allocate past what the clip holds.
                    int rest = c.samples() - offsetSamples;
                    // With 1000 frames, offset 900 and count 500, rest is 100 and n becomes 100.
                    // Offset 1200 gives rest -200 and so n -200, and a negative count also ends up
                    // negative; the next line has to cope with both.
                    int n = std::min(count.value_or(rest), rest);
                    // The clamp to 0 must come before the cast: a negative int turned into size_t
                    // would ask for a gigantic buffer. The size is in floats, so 100 frames of a
                    // stereo clip take 200.
                    std::vector<float> out(static_cast<size_t>(std::max(n, 0)) * c.channels());
                    // The buffer starts out as zeros, so a refused read would look like silence of
                    // the requested length. Clearing it lets a script tell failure from quiet
                    // audio by the table's size.
                    if (!c.GetData(out, offsetSamples)) out.clear();
                    return out;
                })
        .Method("SetData", [](AudioClip& c, const std::vector<float>& data,
                              int offsetSamples) { return c.SetData(data, offsetSamples); })
        .Note("GetData",
              "Copies count frames (default: to the end, never past it) from frame offsetSamples on, the "
              "channels interleaved.",
              P{"offsetSamples", "count"}, "the samples, an empty table when offsetSamples is out of range.")
        .Note(
            "SetData",
            "Writes interleaved samples from frame offsetSamples on, cut at the clip's end; playing sources "
            "pick up the change.",
            P{"data", "offsetSamples"}, "false when offsetSamples is out of range.");
    // The settings are bound as plain fields, so a script's write goes straight into the
    // component. The playback position is different: it is read through time() and written through
    // SetTime, and isPlaying has no setter, so a script changes it by calling Play, Stop, Pause or
    // UnPause. Play without a delay passes 0.
    r.Class<AudioSource>("Engine.AudioSource")
        .Base<Behaviour>()
        .Creatable()
        .Summary("Plays an AudioClip through the sound output (the loopback device mixes on the game clock).")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::SetTime)
        .Method("Play", [](AudioSource& s, std::optional<double> delay) { s.Play(delay.value_or(0)); })
        .Method("PlayDelayed", &AudioSource::PlayDelayed)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
    // Adds no members of its own; what a script can do with a listener comes from Behaviour.
    r.Class<AudioListener>("Engine.AudioListener")
        .Base<Behaviour>()
        .Creatable()
        .Summary(
            "Where 3D sounds are heard from: the first enabled listener's position (the origin without "
            "one).");
    // Neither a constructor nor Creatable is registered, so a script reaches the output through
    // the static property current. The rate is a constant of the class, wrapped in a lambda that
    // ignores the instance so that it reads like the other properties.
    r.Class<AudioOutput>("Engine.AudioOutput")
        .Summary("The world's sound output: the loopback device's mixing position and recording.")
        .StaticProperty("current", [] { return AudioOutput::Current(); })
        .Property("isOpen", &AudioOutput::isOpen)
        .Property("isLoopback", &AudioOutput::isLoopback)
        .Property("renderedFrames", &AudioOutput::renderedFrames)
        .Property("recordPath", &AudioOutput::recordPath)
        .Property("rate", [](const AudioOutput&) { return AudioOutput::kRate; })
        .Method("RecordTo", [](AudioOutput& o, const std::string& path) {
            // RecordTo reports failure by returning false and filling the text. Throwing that text
            // means a script that ignores the result still learns that recording did not start; on
            // success the method returns nothing.
            std::string error;
            if (!o.RecordTo(path, error)) throw std::runtime_error(error);
        });
}

// Covers the data side of animation. A script builds an AnimationCurve, SetCurve puts its keys
// into an AnimationClip under a path and property, and the clip is then sampled directly or given
// to the legacy player or a clip playable.
void RegisterCurvesAndClips(binding::Registry& r) {
    r.Enum<WrapMode>("Engine.WrapMode", kWrapNames);
    // AddKey has three overloads, told apart by their arguments: time and value, a ready Keyframe,
    // or time, value and both tangents. The lambdas pick one C++ overload each, as a bare pointer
    // to an overloaded member would be ambiguous.
    r.Class<AnimationCurve>("Engine.AnimationCurve")
        .Summary("Keys with tangents, evaluated as cubic Hermite segments.")
        .Constructor<>()
        .Factory([](const std::vector<Keyframe>& keys) { return std::make_shared<AnimationCurve>(keys); })
        .Static("Linear", &AnimationCurve::Linear)
        .Static("Constant", &AnimationCurve::Constant)
        .Static("EaseInOut", &AnimationCurve::EaseInOut)
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("AddKey", [](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); })
        .Method("AddKey", [](AnimationCurve& c, const Keyframe& k) { return c.AddKey(k); })
        .Property("keys", &AnimationCurve::keys, &AnimationCurve::SetKeys)
        .Method("AddKey",
                [](AnimationCurve& c, float t, float v, float in, float out) {
                    // Keyframe is filled by position, so this depends on its field order of time,
                    // value, in tangent, out tangent. AddKey(0.5, 1, 0, 2) makes a key at 0.5 with
                    // value 1, arriving with tangent 0 and leaving with 2.
                    return c.AddKey(Keyframe{t, v, in, out});
                })
        .Method("RemoveKey", &AnimationCurve::RemoveKey)
        .Method("GetKeyTime",
                [](const AnimationCurve& c, int i) {
                    // Indices count from 0, unlike Lua tables: a curve of 3 keys takes 0 to 2. Any
                    // other index gives 0 instead of reading outside the vector, and since 0 is
                    // also a valid key time, a script should compare against length first.
                    return i >= 0 && i < c.length() ? c.keys()[static_cast<size_t>(i)].time : 0.0f;
                })
        .Method("GetKeyValue",
                [](const AnimationCurve& c, int i) {
                    // Same index rule as GetKeyTime, with the same ambiguity: 0 may be a real
                    // value or an index out of range.
                    return i >= 0 && i < c.length() ? c.keys()[static_cast<size_t>(i)].value : 0.0f;
                })
        .Property("length", &AnimationCurve::length);

    // SetCurve comes in two forms so that a script can give the component type as a string or as a
    // bound type. Both forms ignore that argument; path and property alone pick the curve.
    r.Class<AnimationClip>("Engine.AnimationClip")
        .Base<Object>()
        .Summary(
            "Float curves on object paths and properties (m_LocalPosition.x, m_LocalScale.y, "
            "localEulerAngles.z, m_IsActive) and timed events.")
        .Factory([](const std::optional<std::string>& name) {
            auto c = std::make_shared<AnimationClip>();
            c->SetName(name.value_or(""));
            return c;
        })
        .Property("length", &AnimationClip::length)
        .Property("frameRate", &AnimationClip::frameRate, &AnimationClip::SetFrameRate)
        .Property("wrapMode", &AnimationClip::wrapMode, &AnimationClip::SetWrapMode)
        .Property("legacy", &AnimationClip::legacy, &AnimationClip::SetLegacy)
        .Property("isLooping", &AnimationClip::isLooping)
        .Method("SetCurve",
                [](AnimationClip& c, const std::string& path, const std::string& type,
                   const std::string& property, const std::shared_ptr<AnimationCurve>& curve) {
                    // The conditional yields a new vector, so the clip is handed a copy of the
                    // keys: editing the curve afterwards does not change the clip until SetCurve
                    // is called again. A nil curve is passed on as an empty key list.
                    c.SetCurve(path, property, curve ? curve->keys() : std::vector<Keyframe>{});
                })
        .Method("SetCurve",
                [](AnimationClip& c, const std::string& path, const binding::Type& type,
                   const std::string& property, const std::shared_ptr<AnimationCurve>& curve) {
                    // Kept in step with the string form above; a change to how a nil curve or the
                    // keys are handled belongs in both.
                    c.SetCurve(path, property, curve ? curve->keys() : std::vector<Keyframe>{});
                })
        .Method("ClearCurves", &AnimationClip::ClearCurves)
        .Method(
            "AddEvent",
            [](AnimationClip& c, float time, const std::string& fn, const std::optional<std::string>& arg) {
                // Filled by position: time, function name, string argument, then two numeric
                // fields that stay 0 because this binding offers no way to pass them. An omitted
                // argument becomes an empty string.
                c.AddEvent({time, fn, arg.value_or(""), 0, 0});
            })
        .Property("eventCount", [](const AnimationClip& c) { return static_cast<int>(c.events().size()); })
        .Method("SampleAnimation", [](AnimationClip& c, const Ref<Object>& target, float time) {
            // A one-off sample: the pose is local, so nothing blends with earlier samples or is
            // kept for later ones. A target that TargetOf cannot resolve is skipped without an
            // error.
            if (auto go = TargetOf(target)) {
                AnimationPose pose;
                // The clip's wrap mode is not passed through as it stands but reduced to two
                // cases, Loop when isLooping says so and Once for everything else. The weight of 1
                // gives the single clip in this pose full weight.
                pose.Add(c, WrapClipTime(time, c.length(), c.isLooping() ? WrapMode::Loop : WrapMode::Once),
                         1);
                pose.Apply(*go);
            }
        });
    // AddTransformPath with just a path adds it as active; a script passes false to add an entry
    // that is switched off.
    r.Class<AvatarMask>("Engine.AvatarMask")
        .Base<Object>()
        .Summary("Object paths a layer animates (a path lets its subtree through; empty lets all through).")
        .Constructor<>()
        .Method("AddTransformPath", [](AvatarMask& m, const std::string& p,
                                       std::optional<bool> on) { m.AddTransformPath(p, on.value_or(true)); })
        .Method("RemoveTransformPath", &AvatarMask::RemoveTransformPath)
        .Method("GetTransformPath", &AvatarMask::GetTransformPath)
        .Method("GetTransformActive", &AvatarMask::GetTransformActive)
        .Method("Allows", &AvatarMask::Allows)
        .Property("transformCount", &AvatarMask::transformCount);
}

// Binds the legacy player and its states. A state has no constructor here: a script gets it from
// the player, by GetState or by indexing with the clip's name, and adjusts its time, speed, weight
// or wrapMode there. The name is read-only, as it is what those lookups go by.
void RegisterLegacy(binding::Registry& r) {
    r.Class<AnimationState>("Engine.AnimationState")
        .ReadOnlyField("name", &AnimationState::name)
        .Field("clip", &AnimationState::clip)
        .Field("time", &AnimationState::time)
        .Field("speed", &AnimationState::speed)
        .Field("weight", &AnimationState::weight)
        .Field("enabled", &AnimationState::enabled)
        .Field("wrapMode", &AnimationState::wrapMode)
        .Property("length", &AnimationState::length)
        .Property("normalizedTime", &AnimationState::normalizedTime, &AnimationState::SetNormalizedTime);
    // Indexing calls GetState, so anim["walk"] and anim:GetState("walk") give the same result.
    // Play and Stop are each registered twice, with and without a name, to reach the two C++
    // overloads. CrossFade uses a fade of 0.3 when the script gives none.
    r.Class<Animation>("Engine.Animation")
        .Base<Behaviour>()
        .Creatable()
        .Summary("The legacy player: named clips with states, played and cross-faded on the game clock.")
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Property("isPlaying", &Animation::isPlaying)
        .Method("AddClip", &Animation::AddClip)
        .Method("RemoveClip", &Animation::RemoveClip)
        .Method("GetClip", &Animation::GetClip)
        .Method("GetClipCount", &Animation::GetClipCount)
        .Method("GetState", &Animation::GetState)
        .Indexer([](const Animation& a, const std::string& name) { return a.GetState(name); })
        .Method("Play", [](Animation& a) { return a.Play(); })
        .Method("Play", [](Animation& a, const std::string& name) { return a.Play(name); })
        .Method("CrossFade", [](Animation& a, const std::string& name,
                                std::optional<float> fade) { a.CrossFade(name, fade.value_or(0.3f)); })
        .Method("Stop", [](Animation& a) { a.Stop(); })
        .Method("Stop", [](Animation& a, const std::string& name) { a.Stop(name); })
        .Method("IsPlaying", &Animation::IsPlaying)
        .Method("Sample", &Animation::Sample);
}

// Binds the graph and its nodes. A script creates a graph, creates clip playables and mixers in
// it, joins them with Connect, sets the top node as the source of an output, then calls Play, or
// Evaluate to step by hand.
void RegisterPlayables(binding::Registry& r) {
    r.Enum<PlayState>("Engine.PlayState", kPlayStateNames);
    using Graph = std::shared_ptr<PlayableGraph>;
    // Graphs come from the static Create, not from a constructor, and are held by shared pointer,
    // which is also how the node factories below take them. Evaluate without an argument passes a
    // step of 0.
    r.Class<PlayableGraph>("Engine.PlayableGraph")
        .Summary("Clip playables and mixers feeding animation outputs; evaluated after Update while playing.")
        .Static(
            "Create",
            [](const std::optional<std::string>& name) { return PlayableGraph::Create(name.value_or("")); })
        .Method("IsValid", &PlayableGraph::IsValid)
        .Method("IsPlaying", &PlayableGraph::IsPlaying)
        .Method("Play", &PlayableGraph::Play)
        .Method("Stop", &PlayableGraph::Stop)
        .Method("Destroy", &PlayableGraph::Destroy)
        .Method("Evaluate", [](PlayableGraph& g, std::optional<float> dt) { g.Evaluate(dt.value_or(0)); })
        .Method("Connect", &PlayableGraph::Connect)
        .Method("Disconnect", &PlayableGraph::Disconnect)
        .Method("GetOutputCount", &PlayableGraph::GetOutputCount)
        .Method("GetOutput", &PlayableGraph::GetOutput)
        .Method("GetPlayableCount", &PlayableGraph::GetPlayableCount)
        .Method("GetEditorName", &PlayableGraph::GetEditorName);
    // The calls common to the node kinds; clip playables and mixers get them through
    // Base<Playable>. Playable has no Create of its own, so a script makes one of the concrete
    // kinds.
    r.Class<Playable>("Engine.Playable")
        .Method("IsValid", &Playable::IsValid)
        // obj:IsNull() is the binding's own: a registered method would be silenced on a destroyed node.
        .Method("GetTime", &Playable::GetTime)
        .Method("SetTime", &Playable::SetTime)
        .Method("GetSpeed", &Playable::GetSpeed)
        .Method("SetSpeed", &Playable::SetSpeed)
        .Method("GetPlayState", &Playable::GetPlayState)
        .Method("Play", &Playable::Play)
        .Method("Pause", &Playable::Pause)
        .Method("IsDone", &Playable::IsDone)
        .Method("GetDuration", &Playable::GetDuration)
        .Method("GetInputCount", &Playable::GetInputCount)
        .Method("SetInputCount", &Playable::SetInputCount)
        .Method("GetInput", &Playable::GetInput)
        .Method("GetInputWeight", &Playable::GetInputWeight)
        .Method("SetInputWeight", &Playable::SetInputWeight)
        .Method("GetGraph", &Playable::GetGraph);
    r.Class<AnimationClipPlayable>("Engine.AnimationClipPlayable")
        .Base<Playable>()
        .Static("Create", [](const Graph& g,
                             const Ref<AnimationClip>& c) { return AnimationClipPlayable::Create(g, c); })
        .Method("GetAnimationClip", &AnimationClipPlayable::GetAnimationClip);
    r.Class<AnimationMixerPlayable>("Engine.AnimationMixerPlayable")
        .Base<Playable>()
        .Static("Create", [](const Graph& g, std::optional<int> n) {
            // A mixer made without a count starts with 0 inputs; SetInputCount, inherited from
            // Playable, sets the number later.
            return AnimationMixerPlayable::Create(g, n.value_or(0));
        });
    // An output is not registered as a Playable, so it has no time, speed or inputs. It is tied to
    // the graph's nodes by SetSourcePlayable, not by Connect.
    r.Class<AnimationPlayableOutput>("Engine.AnimationPlayableOutput")
        .Static("Create",
                [](const Graph& g, const std::string& name, const Ref<Object>& target) {
                    // TargetOf lets a script pass either the object or one of its components, such
                    // as its animation component; the output then receives the owning GameObject.
                    return AnimationPlayableOutput::Create(g, name, TargetOf(target));
                })
        .Method("GetSourcePlayable", &AnimationPlayableOutput::GetSourcePlayable)
        .Method("SetSourcePlayable", &AnimationPlayableOutput::SetSourcePlayable)
        .Method("GetTarget", &AnimationPlayableOutput::GetTarget)
        .Method("IsOutputValid", &AnimationPlayableOutput::IsOutputValid)
        .Property("name", &AnimationPlayableOutput::name);
}

// Binds what a script needs to build or alter UI geometry: colours and vertices as values,
// VertexHelper as the mesh that holds them, and the graphic and mesh effect calls that work on it.
void RegisterUiMeshes(binding::Registry& r) {
    r.Value<Color32>("Engine.Color32")
        .Summary("A colour of four bytes, red, green, blue and alpha, each 0..255.")
        .Factory([](int r_, int g, int b, int a) {
            // Clamping has to happen before the narrowing cast, which keeps just the low eight
            // bits: 300 would become 44 and -1 would become 255, where the clamp gives 255 and 0.
            auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
            return Color32(c(r_), c(g), c(b), c(a));
        })
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a)
        .Meta("__eq", [](const Color32& x, const Color32& y) { return x == y; })
        .Note("new", "A colour from four bytes (each clamped to 0..255).",
              std::vector<std::string>{"r", "g", "b", "a"})
        .Note("r", "Red, 0..255.")
        .Note("g", "Green, 0..255.")
        .Note("b", "Blue, 0..255.")
        .Note("a", "Alpha, 0..255.");
    r.Value<UIVertex>("Engine.UIVertex")
        .Constructor<>()
        .Field("position", &UIVertex::position)
        .Field("color", &UIVertex::color)
        .Field("uv0", &UIVertex::uv0);
    // A script can create its own helper, have Graphic.GetMesh fill it, and then read or change
    // the vertices. Vertex indices count from 0, and the accessors that take one check it against
    // currentVertCount, so with 4 vertices 0 to 3 are accepted.
    r.Class<VertexHelper>("Engine.VertexHelper")
        .Summary("The mesh of a UI graphic as mesh effects see it.")
        .Constructor<>()
        .Property("currentVertCount", &VertexHelper::currentVertCount)
        .Property("currentIndexCount", &VertexHelper::currentIndexCount)
        .Method("Clear", &VertexHelper::Clear)
        .Method("AddVert", [](VertexHelper& vh, const UIVertex& v) { vh.AddVert(v); })
        .Method("AddVert", [](VertexHelper& vh, Vector3 p, Color32 c, Vector2 uv) { vh.AddVert(p, c, uv); })
        .Method("AddTriangle", &VertexHelper::AddTriangle)
        .Method("PopulateUIVertex",
                [](const VertexHelper& vh, int i) {
                    // This form returns a default vertex when the index is out of range, which
                    // looks like any other vertex; a loop should be bounded by currentVertCount.
                    UIVertex v;
                    if (i >= 0 && i < vh.currentVertCount()) vh.PopulateUIVertex(v, i);
                    return v;
                })
        // The by-reference call shape: the vertex passed in comes back filled.
        .Method("PopulateUIVertex",
                [](const VertexHelper& vh, UIVertex v, int i) {
                    // The vertex is taken by value, so the filled copy reaches the script through
                    // the return value. Out of range, the caller's own values come back unchanged,
                    // unlike the form above, which gives a default vertex.
                    if (i >= 0 && i < vh.currentVertCount()) vh.PopulateUIVertex(v, i);
                    return v;
                })
        .Method("SetUIVertex",
                [](VertexHelper& vh, const UIVertex& v, int i) {
                    // A write to an index out of range is dropped without an error and adds no
                    // vertex; AddVert does that.
                    if (i >= 0 && i < vh.currentVertCount()) vh.SetUIVertex(v, i);
                })
        .Method("GetUIVertexStream",
                [](const VertexHelper& vh) {
                    // The engine call fills a vector passed by reference, so this wrapper turns it
                    // into a returned list. A script can change that list and feed it to
                    // AddUIVertexTriangleStream; changing the list alone leaves the mesh as it
                    // was.
                    std::vector<UIVertex> s;
                    vh.GetUIVertexStream(s);
                    return s;
                })
        .Method("AddUIVertexTriangleStream", &VertexHelper::AddUIVertexTriangleStream);
    // The helper is taken by reference, so the mesh lands in the object the script passed and
    // nothing is returned.
    r.Class<Graphic>("Engine.Graphic")
        .Method("GetMesh", [](Graphic& g, VertexHelper& vh) { g.GetMesh(vh); })
        .Note(
            "GetMesh",
            "Fills vh with the graphic's mesh as drawn: its own quads, then every enabled mesh effect on its "
            "object.",
            std::vector<std::string>{"vh"});
    // Runs a single effect on a mesh the script supplies, in place, whereas GetMesh goes through
    // the graphic's own effects. It is not Creatable, being the common base of effects.
    r.Class<BaseMeshEffect>("Engine.BaseMeshEffect")
        .Base<Behaviour>()
        .Method("ModifyMesh", [](BaseMeshEffect& e, VertexHelper& vh) { e.ModifyMesh(vh); });
    // Instantiate is bound for GameObjects, not for any Object. Leaving out the parent, or passing
    // nil, becomes an empty Transform reference, so the engine call gets both arguments either
    // way.
    r.Class<Object>("Engine.Object")
        .Static("Instantiate",
                [](const Ref<GameObject>& original, const std::optional<Ref<Transform>>& parent) {
                    return Instantiate(original, parent.value_or(Ref<Transform>()));
                });
}

}  // namespace

// Entry point for this group of bindings. WrapMode, AnimationCurve and AnimationClip are
// registered before the legacy player and the playables whose members use them, and
// NoteAudioAnimation runs last, once the classes above are in the registry. A new group belongs
// before that call.
void RegisterAudioAnimation(binding::Registry& r) {
    RegisterUiMeshes(r);
    RegisterAudio(r);
    RegisterCurvesAndClips(r);
    RegisterLegacy(r);
    RegisterPlayables(r);
    NoteAudioAnimation(r);
}

}  // namespace mrv::lua_engine
