// The reference's sentences, parameter names and examples for LuaHelper and the types scripts use most.
#include "binding/binding.h"
#include "core/coroutine_system.h"
#include "engine/scene/game_object.h"
#include "lua/lua_helper.h"
#include "lua/lua_lua_helper_calls.h"
#include "lua/ui_event_listener.h"

namespace luahelper {

// Attaches reference text to members registered elsewhere. A note is tied to its member by the
// name written here, so renaming a function in its registration means renaming it here too. Each
// entry gives the name, one sentence, the parameter names in script order and, where useful, what
// comes back. Arguments that no script passes, such as the lua_State of AddComponent, do not
// appear among the names. A function with two registered forms has a single note that serves both:
// GetClass lists info although its first form takes typeName alone.
void NoteLuaHelper(binding::Registry& r, binding::ClassBuilder<LuaHelper>& b) {
    using P = std::vector<std::string>;
    // The sentences promise behaviour that sits in the registered functions and must change with
    // them. The word replacing for AddButtonOnClick rests on its RemoveAllListeners call, the
    // clamp of SetUIPositionLerp on its std::clamp, and RemoveComponent's note on its being
    // registered with GetComponent. The closing example asserts results that can be worked out by
    // hand: halfway from 0 to 10 is 5; 5 AND 4 is 4, so 5 has every bit of 4; -8 shifted right by
    // one with the sign kept is -4; the first item added sits at index 0.
    b.Note("AddButtonOnClick",
           "Binds a tap on go's button (added when missing) to cb(go), replacing every earlier binding.",
           P{"go", "cb"})
        .Note("RemoveButtonOnClick", "Removes every tap binding of go's button.", P{"go"})
        .Note("OnPointerDown",
              "Calls cb(name of go) when the pointer goes down on go; the name is read at that moment.",
              P{"go", "cb"})
        .Note("OnPointerUp", "Calls cb(name of go) when the pointer goes up on go.", P{"go", "cb"})
        .Note("BeginDrag", "Calls cb(go, eventData) when a drag starts on go.", P{"go", "cb"})
        .Note("EndDrag", "Calls cb(go, eventData) when a drag on go ends.", P{"go", "cb"})
        .Note("DragUI", "Calls cb(go, eventData) for every move of a drag on go.", P{"go", "cb"})
        .Note("DropUI", "Calls cb(go, eventData) when something is dropped on go.", P{"go", "cb"})
        .Note("SetGameObjectPosition", "Sets the world position, or the local one when isLocal.",
              P{"go", "x", "y", "z", "isLocal"})
        .Note("SetLocalPosition", "Sets the local position; a missing object is an error.",
              P{"go", "x", "y", "z"})
        .Note("SetGameObjectPositionByTarget",
              "Places go at target's position (of the same kind) plus the offset.",
              P{"go", "target", "offsetX", "offsetY", "offsetZ", "isLocal"})
        .Note("SetGameObjectPositionLerp", "Places go between start and end at t, clamped to 0..1.",
              P{"go", "sX", "sY", "sZ", "eX", "eY", "eZ", "t", "isLocal"})
        .Note("SetGameObjectScale", "Sets the local scale.", P{"go", "x", "y", "z"})
        .Note("SetGameObjectRotation", "Sets the rotation from Euler angles in degrees.",
              P{"go", "x", "y", "z", "isLocal"})
        .Note("SetGameObjectRotationByTarget",
              "Turns go to target's Euler angles plus (x, y, z); withoutZ keeps go's own z plus z.",
              P{"go", "target", "x", "y", "z", "isLocal", "withoutZ"})
        .Note("SetGameObjectLookAtPos", "Turns go so that its local axis points at the point.",
              P{"go", "x", "y", "z", "axisX", "axisY", "axisZ"})
        .Note("SetGameObjectLookAtTarget", "Turns go so that its local axis points at target.",
              P{"go", "target", "axisX", "axisY", "axisZ"})
        .Note("RotateVector3", "Rotates source by angle degrees about axis.", P{"source", "axis", "angle"},
              "the rotated vector.")
        .Note("ChangeRotation", "Turns forward by the rotation with Euler angles (x, y, z).",
              P{"x", "y", "z", "forward"}, "the turned vector.")
        .Note("SetUIPositionLerp", "Places a UI toolkit object between two points at t, clamped to 0..1.",
              P{"go", "sX", "sY", "eX", "eY", "t"})
        .Note("SetGameObjectActive", "Changes go's own active flag when it differs.", P{"go", "isActive"})
        .Note("GetGameObjectActive", "go's own active flag.", P{"go"}, "false when go does not exist.")
        .Note("SetParent", "Reparents go under a scene object or a transform, keeping its world position.",
              P{"go", "parent"})
        .Note("SetGameObjectName", "Renames go when the name differs.", P{"go", "name"})
        .Note("GetGameObjectName", "go's name.", P{"go"}, "nil when go does not exist.")
        .Note("AddComponent", "Adds a component of the type (a type table or a type name).", P{"go", "type"},
              "the component.")
        .Note("GetComponent", "The component of the type on go.", P{"go", "type"}, "the component or nil.")
        .Note("RemoveComponent", "The component of the type; it removes nothing, as scripts expect.",
              P{"go", "type"}, "the component or nil.")
        .Note("GetComponentInChildren", "The first component of the type on go and its active descendants.",
              P{"go", "type"})
        .Note("GetComponentsInChildren", "Every component of the type on go and its active descendants.",
              P{"go", "type"}, "a sequence.")
        .Note("AddMissingComponent", "The component of the type, added when go has none.", P{"go", "type"},
              "the component.")
        .Note("TransformFind", "Finds a descendant by a slash-separated path of names.", P{"go", "path"},
              "the descendant or nil.")
        .Note("GetChildCount", "Number of go's direct children.", P{"go"})
        .Note("GetChild", "go's child at index (from 0).", P{"go", "index"}, "the child or nil.")
        .Note("LayeredAnimationsPlay", "Plays a clip on go's layered animations, when it has them.",
              P{"go", "clip", "loop", "actionEnd", "fadeDuration"})
        .Note("LayeredAnimationsPlayMix", "Mixes a clip in on go's layered animations, when it has them.",
              P{"go", "clip", "actionEnd", "fadeDuration"})
        .Note("SetAnimationWrapMode", "Sets the legacy animation's wrap mode to loop or once.",
              P{"go", "isLoop"})
        .Note("AnimationCrossFade", "Cross-fades go's legacy animation to the named clip.",
              P{"go", "animationName"})
        .Note("AnimationGetClip", "The named clip of go's legacy animation.", P{"go", "animationName"},
              "the clip or nil.")
        .Note("CreateArrayInstance", "A new array of the element type and length (indices from 0).",
              P{"itemType", "itemCount"}, "a Sys.Array.")
        .Note("MakeGenericListType", "The type list-of-itemType.", P{"itemType"}, "a Sys.Type.")
        .Note("CreateListInstance", "A new empty list of the element type.", P{"itemType"}, "a Sys.List.")
        .Note("MakeGenericDictionaryType", "The type dictionary-of-key-to-value.", P{"keyType", "valueType"},
              "a Sys.Type.")
        .Note("CreateDictionaryInstance", "A new empty dictionary of the key and value types.",
              P{"keyType", "valueType"}, "a Sys.Dictionary.")
        .Note("MakeGenericActionType", "The callback type for up to three parameter types; more fail.",
              P{"paramTypes"}, "a Sys.Type.")
        .Note("CreateActionDelegate",
              "A callback calling the named method of a type (unbound) or of an object (bound to it).",
              P{"typeOrTarget", "methodName", "paramTypes"}, "a function.")
        .Note("GetClass", "Makes an instance of the type with that full name.", P{"typeName", "info"},
              "the instance.")
        .Note("AddFlag", "iA OR iB.", P{"iA", "iB"})
        .Note("BitOr", "iA OR iB.", P{"iA", "iB"})
        .Note("RemoveFlag", "iA AND NOT iB.", P{"iA", "iB"})
        .Note("HasFlag", "Whether iA and iB share a bit.", P{"iA", "iB"})
        .Note("HasAllFlag", "Whether every bit of iB is set in iA.", P{"iA", "iB"})
        .Note("BitAnd", "iA AND iB.", P{"iA", "iB"})
        .Note("BitLShift", "iA shifted left by iLowBit AND 31, on 32 bits.", P{"iA", "iLowBit"})
        .Note("BitRShift", "iA shifted right by iLowBit AND 31, the sign copied in.", P{"iA", "iLowBit"})
        .Note("ReplaceString", "Every occurrence of findString replaced.",
              P{"srcString", "findString", "replaceString"})
        .Note("MD5", "MD5 of the text's UTF-8 bytes.", P{"source"}, "32 lower-case hexadecimal digits.")
        .Note("IsOnMobile", "Always true.")
        .Note("IsTouch", "True on Android and on iPhone.")
        .Note("GetPlatform", "The engine's platform code (CS.Engine.RuntimePlatform).")
        .Note("getPlatform", "Always \"android\".")
        .Note("setResUrl",
              "Sets Setting.SERVER_RESOURCE_ADDR to url followed by \"Android/\" (no separator is added).",
              P{"url"})
        .Note("getResUrl", "Setting.SERVER_RESOURCE_ADDR.", {}, "nil while unset.")
        .Note("RayFunction",
              "Casts the physics ray up to length against the single layer (mask 1 shifted left by layer); "
              "hit may be left out or passed.",
              P{"ray", "hit", "length", "layer"}, "whether something was hit, and the filled hit record.")
        .Note("LoadResourceAsync",
              "Loads a built-in resource on the shared frame-task runner; cb(asset) runs a frame later.",
              P{"path", "assetType", "cb"}, "the task's handle.")
        .Note("IELoadResourceAsync", "The frame task LoadResourceAsync starts.", P{"path", "assetType", "cb"})
        .Note(
            "OnCombine",
            "Merges the skinned parts under playerClone into one skinned mesh with one atlas, bones by name.",
            P{"playerClone", "allTransforms"})
        .Example(R"(local H = CS.LuaHelper
local go = CS.Engine.GameObject("hero")
H.SetGameObjectPositionLerp(go, 0, 0, 0, 10, 0, 0, 0.5, false)  -- halfway: x = 5
assert(go.transform.position.x == 5)
assert(H.HasAllFlag(5, 4) and H.BitRShift(-8, 1) == -4)
local list = H.CreateListInstance(CS.Sys.String)
list:Add("first")
assert(list.Count == 1 and list[0] == "first"))");

    // Uses the same type and script name as RegisterEvents, since the text belongs to that class.
    // The example's assert shows that a second Get gives the listener the first one added, so
    // separate scripts can each set their own fields on it. The onClick callback receives the
    // object, not its name as with OnPointerDown, hence obj.name. Each example is a raw string
    // that ends at the first closing parenthesis directly followed by a double quote, so Lua text
    // containing that pair needs a custom delimiter on the C++ literal.
    r.Class<UIEventListener>("UIEventListener")
        .Note("Get", "The listener on go, added when missing.", P{"go"})
        .Example(R"(local go = CS.Engine.GameObject("panel")
local l = CS.UIEventListener.Get(go)
l.onClick = function(obj) print("tapped " .. obj.name) end
assert(CS.UIEventListener.Get(go) == l))");

    // The note lists just the type because this is the method form: the object stands before the
    // colon and is no parameter. The example depends on its order. The child gets its parent
    // before Find runs, since Find looks below the transform it is called on. AddMissingComponent
    // meets a fresh object without LuaScriptParms and so takes its adding branch, after which
    // GetComponent has to give that same component. SetActive(false) comes last and changes the
    // object's own flag, the one activeSelf reports, whatever the state of its parents.
    r.Class<engine::GameObject>("Engine.GameObject")
        .Note("AddMissingComponent", "The component of the type, added when the object has none.", P{"type"})
        .Example(R"(local go = CS.Engine.GameObject("box")
local child = CS.Engine.GameObject("lid")
child.transform:SetParent(go.transform)
assert(go.transform:Find("lid") == child.transform)
local parms = go:AddMissingComponent(CS.LuaScriptParms)
assert(go:GetComponent(CS.LuaScriptParms) == parms)
go:SetActive(false)
assert(not go.activeSelf))");

    // CreatCoroutine is spelled here as LoadResourceAsync calls it in C++, and the example has to
    // keep that spelling to find the method. The function yields before it prints, so the task
    // cannot have finished when the handle comes back: isDone is false whether or not the first
    // step has already run. Without that yield the assert would depend on when the runner takes
    // its first step. The colon passes Instance as the object the method works on. The opening Lua
    // comment is part of the example text.
    r.Class<CoroutineSystem>("CoroutineSystem")
        .Example(R"(-- A Lua function as a frame task: each coroutine.yield() waits one frame.
local handle = CS.CoroutineSystem.Instance:CreatCoroutine(function()
    coroutine.yield()
    print("a frame later")
end)
assert(handle.isDone == false))");
}

}  // namespace luahelper
