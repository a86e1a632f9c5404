// The reference's sentences, parameter names and examples for the scene types scripts use most: objects,
// scene objects, components, behaviours and transforms.
#include "engine_lua/lua_engine_notes.h"

#include "binding/binding.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace mrv {
namespace {

using P = std::vector<std::string>;

// The component lookups scene objects and components share (on the scene object in both cases).
template <class T>
void NoteLookups(binding::ClassBuilder<T>& b) {
    // The builder comes in by reference and is left open, so the caller can go on chaining its own
    // notes on it. It is a template because the builders for scene objects and for components are
    // different types. The wording has to hold for both: "the object" is the scene object itself
    // in one case and the object the component sits on in the other.
    b.Note("GetComponent",
           "The first live component of the type (a type table or a type name) on the object.", P{"type"},
           "the component or nil.")
        .Note("GetComponents", "Every live component of the type on the object.", P{"type"}, "a sequence.")
        .Note("GetComponentInChildren",
              "The first component of the type on the object and its descendants (active ones unless "
              "includeInactive).",
              P{"type", "includeInactive"}, "the component or nil.")
        .Note("GetComponentsInChildren", "Every component of the type on the object and its descendants.",
              P{"type", "includeInactive"}, "a sequence.")
        .Note("GetComponentInParent",
              "The first component of the type on the object or one of its ancestors.", P{"type"},
              "the component or nil.");
}

}  // namespace

// Only Note and Example are chained here; no method, property or base class is bound. Each entry
// is matched by its first string, the member's name, so renaming a bound member means renaming its
// entry too. The sentence follows, then the parameter names in call order, then what the call
// gives back. The last two are left out where there is nothing to say.
void NoteEngine(binding::Registry& r) {
    // Entries with an obj parameter take the object as an argument, while name, GetInstanceID and
    // ToString list none. Destroy waits for the end of the frame even without a delay, so a script
    // can still hold the object after the call; DestroyImmediate does not wait. IsNull covers both
    // nil and a destroyed object that a variable still refers to.
    r.Class<engine::Object>("Engine.Object")
        .Note("name", "The object's name.")
        .Note("GetInstanceID", "A number unique to the object while the process runs.")
        .Note("ToString", "The object's name and type as text.")
        .Note("Destroy", "Destroys the object at the end of the frame, or after delay seconds.",
              P{"obj", "delay"})
        .Note("DestroyImmediate", "Destroys the object now.", P{"obj"})
        .Note("DontDestroyOnLoad", "Keeps the object (a scene object and its tree) across scene loads.",
              P{"obj"})
        .Note("IsNull", "Whether the object is nil or destroyed.", P{"obj"})
        .Note("Instantiate", "A copy of a scene object and its tree, under parent when given.",
              P{"original", "parent"}, "the copy.");

    // The builder is kept in a variable because NoteLookups takes a non-const reference, which a
    // temporary could not bind to. The two active flags differ for children: one with activeSelf
    // true under an inactive parent has activeInHierarchy false. Find reads its argument in two
    // ways: "mast" is looked up by name among active objects, while "ship/mast" starts at the root
    // "ship" and steps down to its child.
    auto go = r.Class<engine::GameObject>("Engine.GameObject");
    NoteLookups(go);
    go.Note("new", "A new scene object in the active scene (named \"New Game Object\" without a name).",
            P{"name"})
        .Note("Find",
              "The first active scene object of that name, or the object at a path \"Root/Child/...\" from a "
              "root.",
              P{"name"}, "the object or nil.")
        .Note("gameObject", "The object itself.")
        .Note("transform", "The object's transform.")
        .Note("activeSelf", "The object's own active flag.")
        .Note("activeInHierarchy", "Whether the object and all its ancestors are active.")
        .Note("layer", "The object's layer (0 to 31).")
        .Note("tag", "The object's tag.")
        .Note("scene", "The scene the object belongs to.")
        .Note("SetActive", "Sets the object's own active flag.", P{"active"})
        .Note("CompareTag", "Whether the object's tag is tag.", P{"tag"})
        .Note("SendMessage", "Offers the message to every enabled behaviour of the object.",
              P{"method", "arg"}, "whether one of them handled it.")
        .Note("AddComponent", "Adds a component of the type (a type table or a type name).", P{"type"},
              "the component, or nil when the object refuses it.");

    // A component answers for its object: name, tag and transform are the object's, so two
    // components on one object show the same name, and renaming through either changes it for
    // both. The shared lookups likewise search from that object, not from the component.
    auto comp = r.Class<engine::Component>("Engine.Component");
    NoteLookups(comp);
    comp.Note("gameObject", "The scene object the component is on.")
        .Note("transform", "That object's transform.")
        .Note("name", "That object's name; setting it renames the object.")
        .Note("tag", "That object's tag.");

    // A delayed call is tracked by the name given with it, not by fn, and CancelInvoke and
    // IsInvoking match on that name. InvokeRepeating with delay 2 and rate 0.5 calls fn at about
    // 2, 2.5 and 3 seconds, and so on until cancelled. A behaviour can have enabled true and
    // isActiveAndEnabled false, when its object or an ancestor is inactive.
    r.Class<engine::Behaviour>("Engine.Behaviour")
        .Note("enabled", "Whether the behaviour receives its per-frame calls.")
        .Note("isActiveAndEnabled", "Whether it is enabled and its object is active in the hierarchy.")
        .Note("StartCoroutine", "Starts a frame task (or a Lua function run as one) owned by this behaviour.",
              P{"task"}, "the handle; the task ends with the behaviour.")
        .Note("StopCoroutine", "Stops a frame task this behaviour started.", P{"handle"})
        .Note("StopAllCoroutines", "Stops every frame task this behaviour started.")
        .Note("Invoke", "Calls fn once after delay seconds of game time, under a name.",
              P{"name", "fn", "delay"})
        .Note("InvokeRepeating", "Calls fn after delay seconds, then every rate seconds.",
              P{"name", "fn", "delay", "rate"})
        .Note("CancelInvoke", "Cancels the delayed calls of that name, or all of them without a name.",
              P{"name"})
        .Note("IsInvoking", "Whether a delayed call of that name is pending.", P{"name"});

    // In the example mast is parented first, then root moves to (10, 0, 0) and mast gets the local
    // position (0, 2, 0), so its world position is (10, 2, 0). Translate adds 1 in world x, giving
    // (11, 2, 0); root is neither turned nor scaled, so the local position becomes (1, 2, 0),
    // which is also what InverseTransformPoint returns. The Lua text is a raw string, so a closing
    // parenthesis directly followed by a double quote inside it would end it early.
    r.Class<engine::Transform>("Engine.Transform")
        .Note("parent", "The parent transform, nil at the root; setting it keeps the world position.")
        .Note("root", "The topmost ancestor (the transform itself at the root).")
        .Note("childCount", "Number of direct children.")
        .Note("localPosition", "The position relative to the parent.")
        .Note("localRotation", "The rotation relative to the parent.")
        .Note("localScale", "The scale relative to the parent.")
        .Note("localEulerAngles", "The local rotation as Euler angles in degrees.")
        .Note("position", "The position in the world.")
        .Note("rotation", "The rotation in the world.")
        .Note("eulerAngles", "The world rotation as Euler angles in degrees.")
        .Note("lossyScale", "The scale in the world (approximate under rotated parents).")
        .Note("right", "The local x axis in the world.")
        .Note("up", "The local y axis in the world.")
        .Note("forward", "The local z axis in the world.")
        .Note("SetParent",
              "Moves the transform under parent (nil: to the root), keeping its world position unless "
              "worldPositionStays is false; a parent inside its own subtree is refused (logged).",
              P{"parent", "worldPositionStays"})
        .Note("GetChild", "The child at index (from 0).", P{"index"}, "the child, or nil outside the range.")
        .Note("Find", "The descendant at a path of names separated by \"/\".", P{"path"},
              "the transform or nil.")
        .Note("IsChildOf", "Whether the transform is parent or lies below it.", P{"parent"})
        .Note("GetSiblingIndex", "The position among the parent's children.")
        .Note("SetSiblingIndex", "Moves the transform to that position among its siblings (clamped).",
              P{"index"})
        .Note("SetAsFirstSibling", "Moves the transform to the first place among its siblings.")
        .Note("SetAsLastSibling", "Moves the transform to the last place among its siblings.")
        .Note("DetachChildren", "Moves every child to the root, keeping their world positions.")
        .Note("TransformPoint", "A local point in world space.", P{"x", "y", "z"})
        .Note("InverseTransformPoint", "A world point in local space.", P{"point"})
        .Note("TransformDirection", "A local direction in world space (rotation only).", P{"direction"})
        .Note("InverseTransformDirection", "A world direction in local space (rotation only).",
              P{"direction"})
        .Note("TransformVector", "A local vector in world space (rotation and scale).", P{"vector"})
        .Note("Translate", "Moves the world position by the offset.", P{"x", "y", "z"})
        .Note("Rotate", "Turns the local rotation by Euler angles in degrees.", P{"x", "y", "z"})
        .Example(R"(local root = CS.Engine.GameObject("ship").transform
local mast = CS.Engine.GameObject("mast").transform
mast:SetParent(root)
root.position = CS.Engine.Vector3(10, 0, 0)
mast.localPosition = CS.Engine.Vector3(0, 2, 0)
assert(mast.position.x == 10 and mast.position.y == 2)
assert(root:Find("mast") == mast and root.childCount == 1 and mast:IsChildOf(root))
mast:Translate(1, 0, 0)  -- in world space
assert(mast.localPosition.x == 1)
assert(root:InverseTransformPoint(mast.position).y == 2))");
}

}  // namespace mrv
