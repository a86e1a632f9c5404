// The reference's sentences, parameter names and examples for sound and animation: audio sources and the
// sound output, curves and clips, the legacy player, avatar masks, the playable graph and UI meshes.
#include "engine_lua/lua_engine_av_notes.h"

#include "binding/binding.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_curve.h"
#include "engine/animation/avatar_mask.h"
#include "engine/animation/playable_graph.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "engine/ui/vertex_helper.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;
using P = std::vector<std::string>;

// Adds text only: no member is bound here, so the types must already have been registered by
// RegisterAudioAnimation. Each Note takes the member's script name, its sentence, then optionally
// the parameter names and a phrase for the result. The names are plain strings that the compiler
// cannot check against the bindings, so a member renamed there has to be renamed here by hand.
void NoteAudio(binding::Registry& r) {
    // The distance notes are easiest to follow with numbers. In Logarithmic mode with minDistance
    // 1, a listener 4 units away hears the source at 1 / 4 = 0.25 of its volume, and from the
    // default maxDistance of 500 outwards it stays at 1 / 500 = 0.002 and never reaches silence;
    // Linear does reach it. None of this applies while spatialBlend is below 0.5, because the
    // switch between 2D and 3D is a threshold and not a mix.
    r.Class<AudioSource>("Engine.AudioSource")
        .Note("clip",
              "The clip it plays; a new clip reaches a playing source at the next frame, from its start.")
        .Note("volume", "Gain, 1 as recorded (default 1); negative values play as 0.")
        .Note("pitch", "Speed and pitch factor, 1 normal (default 1); played clamped to 0.01..3.")
        .Note("mute", "Silences the source without stopping it.")
        .Note("loop", "Whether the clip starts over at its end; otherwise the source stops there.")
        .Note("playOnAwake", "Whether the source plays its clip when it is enabled (default true).")
        .Note("spatialBlend",
              "Below 0.5 the source plays unpanned at its volume (2D, the default 0); from 0.5 it sounds "
              "from its object's position, heard from the first enabled AudioListener (3D).")
        .Note("minDistance", "3D distance within which the source plays at full volume (default 1).")
        .Note("maxDistance",
              "3D distance where the roll-off ends (default 500; below minDistance counts as minDistance).")
        .Note(
            "rolloffMode",
            "How 3D volume falls with distance: Linear fades to silence at maxDistance; Logarithmic (and "
            "Custom, played as Logarithmic) falls as minDistance / distance and no further past maxDistance.")
        .Note("isPlaying",
              "True while the clip plays or a delayed start waits; false when paused, stopped or at the end "
              "of a clip that does not loop.")
        .Note("time",
              "Seconds into the clip (0 while a delayed start waits); setting seeks, negative counts as 0, "
              "and does nothing before the first Play.")
        .Note("Play",
              "Starts the clip from its beginning after delay seconds of game time (default 0), restarting "
              "it when it already plays; nothing without a clip or a sound output.",
              P{"delay"})
        .Note("PlayDelayed", "Play(delay): starts the clip after delay seconds of game time.", P{"delay"})
        .Note("Stop",
              "Stops playing and drops a waiting delayed start; the next Play starts from the beginning.")
        .Note("Pause", "Holds a playing source where it is (a waiting start keeps the rest of its delay).")
        .Note("UnPause", "Resumes a paused source where it was held; nothing when it is not paused.");

    // RecordTo depends on call order: it has to come before the first sound opens a real device,
    // since it raises once a device is playing. renderedFrames then measures the recording: at a
    // rate of 44100, a count of 22050 is half a second. A stereo frame of 32-bit floats takes 8
    // bytes, so each second adds 352800 bytes of samples to the file.
    r.Class<AudioOutput>("Engine.AudioOutput")
        .Note("current",
              "The current world's output (nil without a world); it opens when a sound first plays.")
        .Note("isOpen", "Whether a sound device or the loopback device is open.")
        .Note("isLoopback",
              "Whether it mixes on the loopback device, on the game clock (virtual clock, no device or a "
              "recording).")
        .Note("renderedFrames", "Stereo frames the loopback device has mixed so far (0 on a sound device).")
        .Note("recordPath", "The file RecordTo writes, \"\" when not recording.")
        .Note("rate", "Frames per second of the mix (44100).")
        .Note("RecordTo",
              "Writes everything mixed from now on to a 32-bit float stereo WAV file, switching to the "
              "loopback device; raises when the file cannot be made or a sound device already plays.",
              P{"path"});
}

// Covers the data that both players consume: curves are put into clips with SetCurve, and a mask
// chooses object paths in the same relative form that SetCurve takes. The sentences on wrapping
// and clip length here are the base for those on AnimationState and AnimationClipPlayable, so a
// change in clip behaviour means rereading all three.
void NoteCurvesAndClips(binding::Registry& r) {
    // The example's 0.15625 comes from the Hermite form with flat tangents, 3t² - 2t³: at t = 0.25
    // that is 0.1875 - 0.03125. Linear(0, 0, 2, 4) has slope 2, hence 1 at time 0.5. AddKey lists
    // just the parameters of its shortest form; the sentence carries the others. The Lua text sits
    // in a raw string literal, which ends at the first closing parenthesis directly followed by a
    // double quote, so the script must not contain that pair.
    r.Class<AnimationCurve>("Engine.AnimationCurve")
        .Note("new",
              "An empty curve, or one of a sequence of Keyframes (sorted by time; a second key at the same "
              "time and keys at a time that is not finite are dropped).",
              P{"keys"})
        .Note("Linear",
              "A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); one key when the times "
              "are equal.",
              P{"timeStart", "valueStart", "timeEnd", "valueEnd"}, "the curve.")
        .Note("Constant", "A flat curve at value from timeStart to timeEnd.",
              P{"timeStart", "timeEnd", "value"}, "the curve.")
        .Note("EaseInOut",
              "A curve from (timeStart, valueStart) to (timeEnd, valueEnd) with flat tangents at both ends.",
              P{"timeStart", "valueStart", "timeEnd", "valueEnd"}, "the curve.")
        .Note("Evaluate",
              "The value at time: cubic Hermite between keys (an infinite tangent steps), the first key's "
              "value before it and the last key's after it, 0 without keys.",
              P{"time"})
        .Note("AddKey",
              "Inserts a key in time order: (time, value) with flat tangents, a Keyframe, or (time, value, "
              "inTangent, outTangent).",
              P{"time", "value"}, "the key's index, -1 when a key already sits at that time.")
        .Note("keys", "A copy of the keys in time order; setting replaces them as the constructor does.")
        .Note("RemoveKey", "Removes the key at a 0-based index (ignored out of range).", P{"index"})
        .Note("GetKeyTime", "The time of the key at a 0-based index (0 out of range).", P{"index"})
        .Note("GetKeyValue", "The value of the key at a 0-based index (0 out of range).", P{"index"})
        .Note("length", "The number of keys.")
        .Example(R"(local E = CS.Engine
local c = E.AnimationCurve()
assert(c:AddKey(0, 0) == 0 and c:AddKey(1, 1) == 1)
assert(c:AddKey(1, 5) == -1)  -- a key already sits at time 1
assert(math.abs(c:Evaluate(0.5) - 0.5) < 1e-6 and math.abs(c:Evaluate(0.25) - 0.15625) < 1e-6)
assert(c:Evaluate(-1) == 0 and c:Evaluate(9) == 1)  -- held outside the keys
local line = E.AnimationCurve.Linear(0, 0, 2, 4)
assert(line:Evaluate(0.5) == 1 and line.length == 2 and line:GetKeyValue(1) == 4))");

    // length only grows: a clip given a key at 2 seconds and then cleared still reports 2, and
    // players still take 2 seconds to run through it. Sampling that clip at 2.5 gives the pose at
    // 0.5 when wrapMode is Loop and the pose at 2 when it holds its end. The type argument of
    // SetCurve is ignored, so the property name alone decides what is animated, and setting the
    // same path and property twice leaves one curve.
    r.Class<AnimationClip>("Engine.AnimationClip")
        .Note("new", "An empty clip named name (default \"\").", P{"name"})
        .Note("length",
              "Seconds up to the last key it was given; replacing or clearing curves never shortens it.")
        .Note("frameRate",
              "Kept as state (default 60; values <= 0 are ignored): clips are sampled at any time.")
        .Note("wrapMode",
              "How players that follow the clip wrap its time: Loop and PingPong repeat, other modes hold "
              "the end.")
        .Note("legacy", "Kept as state: the legacy player and the playable graph both play any clip.")
        .Note("isLooping", "Whether wrapMode is Loop or PingPong.")
        .Note("SetCurve",
              "Animates a property (m_LocalPosition.x/y/z, m_LocalScale.x/y/z, localEulerAngles.x/y/z, "
              "m_IsActive) of the object at relativePath under the animated root (\"\" for the root), "
              "replacing the curve of the same path and property; a nil or empty curve removes it; type (a "
              "type or its name) is not used.",
              P{"relativePath", "type", "propertyName", "curve"})
        .Note("ClearCurves", "Removes every curve; length and events stay.")
        .Note("AddEvent",
              "Adds an event that sends functionName with stringParameter (default \"\") to the animated "
              "object (SendMessage) when a player passes time seconds; a looping clip sends it every cycle.",
              P{"time", "functionName", "stringParameter"})
        .Note("eventCount", "How many events the clip has.")
        .Note("SampleAnimation",
              "Applies the clip's pose at time seconds to an object (or a component's object) now: looping "
              "clips wrap time, others clamp it to 0..length; nil does nothing.",
              P{"go", "time"});

    // The first listed path turns the default round, from letting everything through to keeping
    // out whatever is not covered. With "Body" active and "Body/Arm" inactive, "Body/Arm/Hand" is
    // kept out because the longer entry wins, "Body/Leg" passes through "Body", and "Head" is kept
    // out because no entry covers it. Listing only an inactive path therefore blocks everything,
    // so a mask meant to exclude one branch also needs an active entry above it.
    r.Class<AvatarMask>("Engine.AvatarMask")
        .Note("new", "An empty mask: it lets every path through.")
        .Note("AddTransformPath",
              "Lists a path under the animated root, letting its subtree through when active (default true) "
              "or keeping it out; a path listed again is replaced.",
              P{"transformPath", "active"})
        .Note("RemoveTransformPath", "Removes a listed path.", P{"transformPath"})
        .Note("GetTransformPath",
              "The path at a 0-based index in the order they were listed (\"\" out of range).", P{"index"})
        .Note("GetTransformActive",
              "Whether the path at a 0-based index is let through (false out of range).", P{"index"})
        .Note("Allows",
              "Whether curves on path pass: the longest listed path that is path or one of its parents "
              "decides; with entries, a path none of them covers is kept out.",
              P{"path"})
        .Note("transformCount", "How many paths are listed.");
}

// The legacy player is described from both sides: AnimationState holds the time, weight and mode
// of one clip, and Animation starts, fades and stops those states. A script reaches a state with
// anim[name] or GetState and may change it while it plays.
void NoteLegacy(binding::Registry& r) {
    // time is kept unwrapped so that finished cycles can be counted: a looping 2 second clip at
    // time 5 has normalizedTime 2.5, and setting normalizedTime to 0.5 puts time at 1. The wrap
    // mode is looked up in the state, then the clip, then the player, and the first that is not
    // Default wins; if all three are Default the state stops at its end, as with Once.
    // ClampForever differs from Once in that the state stays enabled.
    r.Class<AnimationState>("Engine.AnimationState")
        .Summary("One clip of an Animation with its play time, speed, weight and wrap mode (anim[name]).")
        .Note("name", "The name the clip was added under.")
        .Note("clip", "The clip the state plays.")
        .Note("time",
              "Seconds played, not wrapped (a looping state counts past its length); a set time shows at the "
              "next frame or Sample.")
        .Note("speed", "Multiplies the frame time the state advances by (default 1; 0 holds the pose).")
        .Note("weight", "Blend weight, 0..1: Play sets 1, CrossFade moves it over the fade.")
        .Note("enabled",
              "Whether the state plays: Play and CrossFade switch it on; Stop, a fade-out and the end of a "
              "clip that does not repeat switch it off.")
        .Note("wrapMode",
              "Default takes the clip's mode, then the player's; Once and Default stop at the end, Loop and "
              "PingPong repeat, ClampForever holds the last pose and keeps playing.")
        .Note("length", "The clip's length in seconds (0 without a clip).")
        .Note("normalizedTime",
              "time / length (0 for a zero-length clip); setting it sets time to value * length.");

    // Play and CrossFade treat a clip that is already playing differently: Play rewinds it to 0,
    // CrossFade lets it run on. The example calls Sample after setting normalizedTime because a
    // new time does not reach the object until the next frame or Sample. Its clip rises from 0 to
    // 3 in one second, so normalizedTime 0.5 gives y = 1.5. After Stop the time is 0 again, yet
    // the object stays at 1.5, since stopping applies no pose.
    r.Class<Animation>("Engine.Animation")
        .Note("clip",
              "The default clip: Play() plays it, and so does the component's start with playAutomatically.")
        .Note("playAutomatically", "Whether the default clip plays when the component starts (default true).")
        .Note("wrapMode",
              "The wrap mode of states whose own and whose clip's mode are Default (default Default).")
        .Note("isPlaying", "Whether any state plays.")
        .Note("AddClip",
              "Adds a clip as a state named newName (an existing state of that name takes the clip); nil is "
              "ignored.",
              P{"clip", "newName"})
        .Note("RemoveClip", "Removes the named state; the object keeps the pose it had.", P{"name"})
        .Note("GetClip", "The clip of the named state, or nil.", P{"name"})
        .Note("GetClipCount", "How many states the player has.")
        .Note("GetState", "The named state, or nil (anim[name] does the same).", P{"name"})
        .Note("Play",
              "Plays the named clip (without a name the default clip, added under its own name) alone from "
              "time 0 at weight 1, stops the others and shows its first pose at once.",
              P{"name"}, "false when there is no such clip.")
        .Note("CrossFade",
              "Fades the named clip in and every other playing one out over fadeLength seconds (default 0.3; "
              "0 switches at once); a faded-out state stops; a clip already playing keeps its time.",
              P{"name", "fadeLength"})
        .Note(
            "Stop",
            "Stops every state (or the named one) and rewinds it to time 0; the object keeps its last pose.",
            P{"name"})
        .Note("IsPlaying", "Whether the named state plays.", P{"name"})
        .Note("Sample",
              "Applies the playing states' current poses to the object now, without advancing time.")
        .Example(R"(local E = CS.Engine
local go = E.GameObject("door")
local anim = go:AddComponent(E.Animation)
local open = E.AnimationClip("open")
open:SetCurve("", E.Transform, "m_LocalPosition.y", E.AnimationCurve.Linear(0, 0, 1, 3))
anim:AddClip(open, "open")
assert(anim:Play("open") and anim:IsPlaying("open"))
assert(go.transform.localPosition.y == 0)  -- the first pose shows at once
anim["open"].normalizedTime = 0.5  -- each frame advances the state by the frame time
anim:Sample()
assert(math.abs(go.transform.localPosition.y - 1.5) < 1e-5)
assert(not anim:Play("missing"))
anim:Stop()
assert(not anim.isPlaying and anim["open"].time == 0))");
}

// Follows the order in which a script builds a graph: the graph itself, the nodes made on it, and
// the output that carries the blended pose to an object. The graph governs the life of the rest,
// so the validity notes on Playable and AnimationPlayableOutput all refer back to
// PlayableGraph.Destroy.
void NotePlayables(binding::Registry& r) {
    // In the example the two clips hold x at 10 and 20, and the weights give 10 * 0.75 + 20 * 0.25
    // = 12.5. The refused Connect shows that a taken port is not overwritten; Disconnect has to
    // empty it first, and the weight stays for the next input. The third clip still counts as a
    // playable of the graph although it feeds nothing. The last line asks mixer:IsNull() and not
    // IsValid, because a node of a destroyed graph reads as nil.
    r.Class<PlayableGraph>("Engine.PlayableGraph")
        .Note("Create",
              "A new stopped graph named name (default \"\"); in a world it evaluates itself after each "
              "Update while it plays.",
              P{"name"}, "the graph.")
        .Note("IsValid", "Whether the graph has not been destroyed.")
        .Note("IsPlaying", "Whether the graph evaluates itself each frame.")
        .Note("Play", "Evaluates the graph each frame from now on (nothing once destroyed).")
        .Note("Stop", "Stops the per-frame evaluation; nodes keep their times and the objects their poses.")
        .Note("Destroy",
              "Destroys the graph with its playables and outputs; all of them are invalid afterwards.")
        .Note("Evaluate",
              "Advances the playing nodes by deltaTime seconds (default 0, times the speeds on the way) and "
              "applies the outputs' poses now, whether or not the graph plays.",
              P{"deltaTime"})
        .Note("Connect",
              "Feeds source into an input port of destination, adding ports as needed (sourceOutputPort must "
              "be 0).",
              P{"source", "sourceOutputPort", "destination", "destinationInputPort"},
              "false when either is nil or invalid, destination already feeds source (a loop), or the port "
              "is taken or negative.")
        .Note("Disconnect",
              "Empties an input port of a playable (its weight stays); other ports are ignored.",
              P{"input", "inputPort"})
        .Note("GetOutputCount", "How many outputs the graph has.")
        .Note("GetOutput", "The output at a 0-based index, or nil.", P{"index"})
        .Note("GetPlayableCount", "How many playables were made on the graph (0 after Destroy).")
        .Note("GetEditorName", "The name given to Create.")
        .Example(R"(local E = CS.Engine
local go = E.GameObject("actor")
local g = E.PlayableGraph.Create("blend")
local out = E.AnimationPlayableOutput.Create(g, "Animation", go)
local mixer = E.AnimationMixerPlayable.Create(g, 2)
out:SetSourcePlayable(mixer)
local function clip(name, x)
  local c = E.AnimationClip(name)
  c:SetCurve("", E.Transform, "m_LocalPosition.x", E.AnimationCurve.Constant(0, 1, x))
  return E.AnimationClipPlayable.Create(g, c)
end
assert(g:Connect(clip("a", 10), 0, mixer, 0) and g:Connect(clip("b", 20), 0, mixer, 1))
assert(not g:Connect(clip("c", 30), 0, mixer, 1))  -- the port is taken
mixer:SetInputWeight(0, 0.75)
mixer:SetInputWeight(1, 0.25)
g:Play()  -- from now on each frame evaluates it; Evaluate does one step now
g:Evaluate(0.1)
assert(math.abs(go.transform.localPosition.x - 12.5) < 1e-4)
assert(math.abs(mixer:GetInput(0):GetTime() - 0.1) < 1e-6)
g:Destroy()
assert(not g:IsValid() and mixer:IsNull()))");

    // Holds the notes for what clip playables and mixers share. Speeds multiply on the way down:
    // with speed 2 on a mixer and 0.5 on its input, Evaluate(0.1) advances the mixer by 0.2 and
    // the input by 0.1. Pausing a mixer does not freeze the clips under it, whereas speed 0 on it
    // does. Weights multiply too, so a clip at 0.5 in a mixer that is itself at 0.5 counts 0.25,
    // and alone it moves the object a quarter of the way to its pose.
    r.Class<Playable>("Engine.Playable")
        .Summary(
            "A node of a playable graph (a clip playable or a mixer): its own time, speed, play state and "
            "weighted inputs.")
        .Note("IsValid",
              "Whether its graph still exists and has not been destroyed (a destroyed node reads nil here; "
              "IsNull answers true).")
        .Note("GetTime", "The node's local time in seconds, advanced by the graph while the node plays.")
        .Note("SetTime",
              "Sets the local time (a value that is not finite sets 0); SetTime(0) replays a clip.",
              P{"time"})
        .Note("GetSpeed", "The factor on the time the node and its inputs advance by (default 1).")
        .Note("SetSpeed", "Sets the factor on the time the node and its inputs advance by.", P{"speed"})
        .Note("GetPlayState", "Playing (new nodes) or Paused.")
        .Note("Play", "Lets the node's time advance again.")
        .Note("Pause", "Holds the node's time; its inputs still advance.")
        .Note("IsDone",
              "For a clip playable, whether its time has reached the length of a clip that does not loop; "
              "false for mixers.")
        .Note("GetDuration", "A clip playable's clip length in seconds; 1e300 for mixers.")
        .Note("GetInputCount", "How many input ports the node has.")
        .Note("SetInputCount",
              "Sets the number of input ports (0..1024); new ports are empty at weight 0, dropped ones lose "
              "their input.",
              P{"count"})
        .Note("GetInput", "The playable on an input port, or nil (empty or out of range).", P{"inputPort"})
        .Note("GetInputWeight", "The weight of an input port (0 out of range).", P{"inputIndex"})
        .Note("SetInputWeight",
              "Sets the weight of an input port (ignored out of range); weights multiply down the tree and "
              "the pose moves the object by their sum, at most 1.",
              P{"inputIndex", "weight"})
        .Note("GetGraph", "The graph the node was made on, or nil once it is gone.");

    // The node's local time is not wrapped, only the time used for sampling is. For a 2 second
    // clip at local time 2.5, a Loop clip shows its pose at 0.5 and IsDone stays false, while a
    // clip that does not repeat shows its pose at 2 and IsDone is true.
    r.Class<AnimationClipPlayable>("Engine.AnimationClipPlayable")
        .Summary(
            "A playable that samples one animation clip at its local time (looping clips wrap, others hold "
            "the end).")
        .Note("Create", "A clip playable on graph.", P{"graph", "clip"},
              "nil when the graph is nil or destroyed.")
        .Note("GetAnimationClip", "The clip it samples.");
    // An inputCount of 2 gives ports 0 and 1. Starting with none also works, since Connect adds
    // the ports it needs. Connecting alone does not settle the blend: the share of each input
    // comes from SetInputWeight.
    r.Class<AnimationMixerPlayable>("Engine.AnimationMixerPlayable")
        .Summary("A playable that blends its inputs by their weights.")
        .Note("Create", "A mixer on graph with inputCount empty ports (default 0).", P{"graph", "inputCount"},
              "nil when the graph is nil or destroyed.");
    // Create binds the target once and no setter for it is described, so animating another object
    // takes another output. The source can be changed at any time, and the example sets it before
    // the mixer has inputs, which shows that wiring may go from the output inwards. The validity
    // check is called IsOutputValid here, unlike IsValid on graphs and playables.
    r.Class<AnimationPlayableOutput>("Engine.AnimationPlayableOutput")
        .Summary(
            "Where a playable graph's pose goes: a scene object the source playable's blend is applied to.")
        .Note("Create",
              "An output on graph that animates target (a scene object, or the object of a component such as "
              "an Animator).",
              P{"graph", "name", "target"}, "nil when the graph is nil or destroyed.")
        .Note("GetSourcePlayable", "The playable whose pose the output applies, or nil.")
        .Note("SetSourcePlayable", "Sets the playable whose pose the output applies (nil: none).",
              P{"playable"})
        .Note("GetTarget", "The scene object the output animates.")
        .Note("IsOutputValid", "Whether the output's graph still exists and has not been destroyed.")
        .Note("name", "The name given to Create.");
}

// Describes mesh data from the smallest piece up: the vertex, the helper that gathers vertices and
// triangles, and the effect component that receives such a helper and changes it.
void NoteUiMeshes(binding::Registry& r) {
    // Colour is held in 8 bits per channel, which is why the VertexHelper example can compare an
    // alpha of 128 exactly, without a tolerance.
    r.Value<UIVertex>("Engine.UIVertex")
        .Summary("One vertex of a UI mesh: position, 8-bit colour and texture coordinate.")
        .Note("new", "A vertex at the origin, white, at uv (0, 0).")
        .Note("position", "The position in the graphic's local space.")
        .Note("color", "The vertex colour as a Color32.")
        .Note("uv0", "The texture coordinate.");

    // Reading the mesh as a stream and writing it back unshares its vertices: a quad of 4 vertices
    // and 6 indices comes back with 6 of each. Triangles with an index out of range are lost on
    // the way, and a stream of 7 vertices yields 2 triangles. PopulateUIVertex hands out a copy,
    // so a change to it needs SetUIVertex to reach the mesh. Mind the two index bases: vertex
    // indices start at 0, but the stream is a Lua sequence that starts at 1.
    r.Class<VertexHelper>("Engine.VertexHelper")
        .Note("new", "An empty mesh.")
        .Note("currentVertCount", "How many vertices the mesh has.")
        .Note("currentIndexCount", "How many triangle indices the mesh has (three per triangle).")
        .Note("Clear", "Removes every vertex and triangle.")
        .Note("AddVert", "Appends a vertex, given as a UIVertex or as position, color and uv0.",
              P{"position", "color", "uv0"})
        .Note("AddTriangle",
              "Appends a triangle of three 0-based vertex indices (GetUIVertexStream leaves out triangles "
              "with an index out of range).",
              P{"idx0", "idx1", "idx2"})
        .Note("PopulateUIVertex",
              "A copy of the vertex at a 0-based index (a default vertex out of range); called with a vertex "
              "first, vh:PopulateUIVertex(v, i), it returns v filled in (unchanged out of range).",
              P{"i"}, "the vertex.")
        .Note("SetUIVertex", "Replaces the vertex at a 0-based index (ignored out of range).",
              P{"vertex", "i"})
        .Note("GetUIVertexStream", "The mesh as three vertices per triangle, in triangle order.", {},
              "a sequence of UIVertex.")
        .Note("AddUIVertexTriangleStream",
              "Replaces the mesh by a triangle list, three vertices per triangle (a trailing one or two are "
              "dropped).",
              P{"stream"})
        .Example(R"(local E = CS.Engine
local vh = E.VertexHelper()
local white = E.Color32(255, 255, 255, 255)
vh:AddVert(E.Vector3(0, 0, 0), white, E.Vector2(0, 0))
vh:AddVert(E.Vector3(0, 10, 0), white, E.Vector2(0, 1))
vh:AddVert(E.Vector3(10, 0, 0), white, E.Vector2(1, 0))
vh:AddTriangle(0, 1, 2)
-- A mesh effect's pass: read the triangles, change them, write them back.
local stream = vh:GetUIVertexStream()
assert(#stream == 3)
for _, v in ipairs(stream) do v.color = E.Color32(255, 0, 0, 128) end
vh:AddUIVertexTriangleStream(stream)
assert(vh.currentVertCount == 3 and vh.currentIndexCount == 3)
assert(vh:PopulateUIVertex(2).color.a == 128 and vh:PopulateUIVertex(2).position.x == 10))");

    // ModifyMesh returns no new mesh: the caller's VertexHelper holds the result, so effects
    // applied one after another to the same helper build on each other. A script can also call it
    // on a helper it filled itself.
    r.Class<BaseMeshEffect>("Engine.BaseMeshEffect")
        .Summary("A component that changes the mesh of the UI graphic on its object.")
        .Note("ModifyMesh",
              "Applies the effect to a mesh in place, as the graphic does when it builds its own.", P{"vh"});
}

}  // namespace

// The one function here with external linkage; the five helpers are in the unnamed namespace, so a
// new group of notes takes effect only when it is called from this body. Each helper annotates its
// own set of types and reads nothing the others leave behind, so none relies on another having run
// first.
void NoteAudioAnimation(binding::Registry& r) {
    NoteAudio(r);
    NoteCurvesAndClips(r);
    NoteLegacy(r);
    NotePlayables(r);
    NoteUiMeshes(r);
}

}  // namespace mrv::lua_engine
