// Every type of the export lists reachable from Lua under its name, with the members the scripts use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "binding/binding.h"
#include "host/lua_exports.h"

namespace {

// Holds the names the scripts rely on and checks them in two ways. The tables group types by
// origin, and enumerations are kept apart as bare names. The first test asks the registry whether
// each listed type and member is registered, going through Missing and HasMember. The second
// installs the registry into a Lua environment and follows each type and enumeration name from CS,
// without looking at members. An export that is renamed or dropped therefore shows up by name in a
// failure message.
struct Listed {
    // Dots separate the steps below CS, so "UI.Button" is reached as CS.UI.Button. The registered
    // full name must equal this text exactly, including case.
    const char* name;                  // as the scripts write it after CS.
    // An empty list means that only the type itself is checked. A name listed here may also come
    // from a base type, because HasMember climbs to the bases.
    std::vector<const char*> members;  // statics, methods, fields and properties alike
};

// The host's own types.
const std::vector<Listed> kOwn = {
    {"LuaHelper",
     {"AddButtonOnClick",
      "RemoveButtonOnClick",
      "OnPointerDown",
      "OnPointerUp",
      "BeginDrag",
      "EndDrag",
      "DragUI",
      "DropUI",
      "SetGameObjectPosition",
      "SetLocalPosition",
      "SetGameObjectPositionByTarget",
      "SetGameObjectPositionLerp",
      "SetGameObjectScale",
      "SetGameObjectRotation",
      "SetGameObjectRotationByTarget",
      "SetGameObjectLookAtPos",
      "SetGameObjectLookAtTarget",
      "RotateVector3",
      "ChangeRotation",
      "GetGameObjectXorYOnScreen",
      "SetUIPositionLerp",
      "SetUIPositionByTarget",
      "GetPos",
      "SetGameObjectActive",
      "GetGameObjectActive",
      "SetParent",
      "SetGameObjectName",
      "GetGameObjectName",
      "AddComponent",
      "GetComponent",
      "RemoveComponent",
      "GetComponentInChildren",
      "GetComponentsInChildren",
      "AddMissingComponent",
      "TransformFind",
      "GetChildCount",
      "GetChild",
      "LayeredAnimationsPlay",
      "LayeredAnimationsPlayMix",
      "SetAnimationWrapMode",
      "AnimationCrossFade",
      "AnimationGetClip",
      "CreateArrayInstance",
      "MakeGenericListType",
      "CreateListInstance",
      "MakeGenericDictionaryType",
      "CreateDictionaryInstance",
      "MakeGenericActionType",
      "CreateActionDelegate",
      "GetClass",
      "AddFlag",
      "BitOr",
      "RemoveFlag",
      "HasFlag",
      "HasAllFlag",
      "BitAnd",
      "BitLShift",
      "BitRShift",
      "ReplaceString",
      "MD5",
      "IsOnMobile",
      "IsTouch",
      "GetPlatform",
      "getPlatform",
      "setResUrl",
      "getResUrl",
      "RayFunction",
      "LoadResourceAsync",
      "IELoadResourceAsync",
      "OnCombine"}},
    {"EngineObjectExtension", {"IsNull"}},
    {"UIEventListener",
     {"Get", "onClick", "onDown", "onEnter", "onExit", "onUp", "onSelect", "onUpdateSelect", "onDrag",
      "onDrop", "onBeginDrag", "onEndDrag"}},
    {"LuaScript", {"Awake", "Init", "LuaPath", "Table", "injections", "luaEnv", "root"}},
    {"LuaScriptParms", {"getBoolParm", "getNumberParm", "getStringParm", "parms"}},
    {"LoggerHelper", {"LogToMainThread", "Dispose", "Startup"}},
    {"GameLaunch", {}},
    {"CrashReportRun", {}},
    {"GameUtility",
     {"CheckDirAndCreateWhenNeeded",
      "CheckFileAndCreateDirWhenNeeded",
      "DeleteDirectory",
      "FormatToSysFilePath",
      "FormatToEnginePath",
      "FullPathToAssetPath",
      "GetAllDirsInFolder",
      "GetAllFilesInFolder",
      "GetFileExtension",
      "GetSpecifyFilesInFolder",
      "SafeClearDir",
      "SafeCopyFile",
      "SafeDeleteDir",
      "SafeDeleteFile",
      "SafeReadAllBytes",
      "SafeReadAllLines",
      "SafeReadAllText",
      "SafeRenameFile",
      "SafeWriteAllBytes",
      "SafeWriteAllLines",
      "SafeWriteAllText",
      "UnSafeWriteAllBytesAsync"}},
    {"AssetBundleUtility", {}},
    {"AssetsPathMapping", {"MapAssetPath"}},
    {"Manifest", {}},
    {"DownloadItem", {}},
    {"AssetBundleAsyncLoader", {"Init", "Update", "IsDone", "Progress", "Dispose"}},
    {"AssetAsyncLoader", {"Init", "Update", "IsDone", "Progress", "Dispose"}},
    {"AssetLoadingAsyncLoader", {"Init", "Update", "IsDone", "Progress", "Dispose"}},
    {"MapAssetsAsync", {"Init", "Update", "IsDone", "Progress", "Dispose"}},
    {"AssetbundleUpdater", {"serverResVersion", "KBSizeToString"}},
    {"AssetbundleBackgroundUpdater", {}},
    {"UINoticeTip",
     {"ShowOneButtonTip", "ShowTwoButtonTip", "ShowThreeButtonTip", "HideTip", "IsShowing", "LastClickIndex",
      "UIGameObject", "isDone", "progress", "Dispose"}},
    {"CustomDataStruct.StreamBuffer", {}},
    {"CustomDataStruct.StreamBufferPool", {}},
    {"Networks.QdTcpNetwork",
     {"SetParam", "StartAllThread", "StopAllThread", "SendMessage", "DoClose", "Dispose", "YHCode"}},
    {"SDK.SDKManager", {"Startup"}},
    {"GameChannel.ChannelManager", {}},
    {"AESUtil", {"AESEncrypt", "AESDecrypt"}},
    {"MapData.MapDataManager", {"Startup"}},
    {"MRV.MapManager", {}},
    {"MRV.MapData", {}},
    {"MRV.MapTile", {}},
    {"MRV.BGData", {}},
    {"MRV.ObjConfig", {}},
    {"MRV.MapLoadProcess", {}},
    {"MRV.SFinderPointer", {}},
    {"MRV.MapBlock", {}},
    {"MRV.MapSpotPath", {}},
    {"MRV.MapAlpha", {}},
    {"MRV.LayeredAnimations", {"Play", "PlayMix", "GetAction", "GetBaseAction", "SetSpeed"}},
    {"MonsterCollider", {}},
    {"NPC", {}},
    {"GoalCamera", {"Adjust", "max", "min", "offset", "smoothing", "target"}},
    {"Joystick", {}},
    {"AssetBundleManager", {"Startup"}},
    {"CoroutineSystem", {"Startup", "CreatCoroutine"}},
    {"LuaManager", {"Startup"}},
    {"SimpleHttp", {"HttpGet", "HttpPost", "StartHttp"}},
    {"QvModJSON", {"jsonDecode", "jsonEncode"}},
};

// Enumerations of the lists.
const std::vector<const char*> kOwnEnums = {"States", "LandState", "LadderState", "Joystick.Direction"};

// The engine kinds, under the names this host gives them.
const std::vector<Listed> kEngine = {
    {"Engine.Vector2", {"x", "y"}},
    {"Engine.Vector3", {"x", "y", "z"}},
    {"Engine.Vector4", {"x", "y", "z", "w"}},
    {"Engine.Quaternion", {}},
    {"Engine.Color", {"r", "g", "b", "a"}},
    {"Engine.Ray", {"origin", "direction"}},
    {"Engine.Ray2D", {"origin", "direction"}},
    {"Engine.RaycastHit", {}},
    {"Engine.RaycastHit2D", {}},
    {"Engine.Bounds", {"center", "size", "min", "max", "Contains"}},
    {"Engine.Time", {"time", "deltaTime", "frameCount"}},
    {"Engine.GameObject", {"transform", "SetActive", "AddComponent", "GetComponent", "AddMissingComponent"}},
    {"Engine.Component", {"gameObject", "transform"}},
    {"Engine.Behaviour", {"enabled"}},
    {"Engine.Transform",
     {"position", "localPosition", "localScale", "parent", "Find", "childCount", "GetChild"}},
    {"Engine.Object", {"name", "Destroy"}},
    {"Engine.TextAsset", {"text", "bytes"}},
    {"Engine.Keyframe", {"time", "value", "inTangent", "outTangent"}},
    {"Engine.AnimationCurve", {}},
    {"Engine.AnimationClip", {"length"}},
    {"Engine.ParticleSystem", {"Play", "Stop", "isPlaying", "particleCount"}},
    {"Engine.SkinnedMeshRenderer", {"sharedMesh", "bones"}},
    {"Engine.Renderer", {"enabled", "sortingOrder"}},
    {"Engine.SortingGroup", {}},
    {"Engine.LegacyWebRequest", {"text", "bytes", "error", "isDone"}},
    {"Engine.WebForm", {"AddField", "AddBinaryData", "data"}},
    {"Engine.WebRequest", {"text", "bytes", "error", "responseCode"}},
    {"Engine.Mathf", {"Clamp", "Lerp", "PI"}},
    {"Engine.Debug", {"Log"}},
    {"Engine.Resources", {"Load", "LoadAsync"}},
    {"Engine.SystemInfo", {}},
    {"Engine.Application", {}},
    {"Engine.GUIUtility", {"ScreenToGUIPoint"}},
    {"Engine.VideoPlayer", {"Play", "Stop", "isPlaying", "time"}},
    {"Engine.Canvas", {}},
    {"Engine.CanvasScaler", {}},
    {"Engine.GraphicRaycaster", {"Raycast"}},
    {"Engine.PointerEventData", {"position"}},
    // From the language's own library, as reflection hands them out.
    {"Sys.Object", {}},
    {"Sys.Type", {}},
    {"Sys.Array", {"Length"}},
    {"Sys.List", {"Count", "Add"}},
    {"Sys.Dictionary", {"Count", "ContainsKey"}},
    // The 3D ray cast behind LuaHelper.RayFunction and its 2D counterpart value.
    {"Engine.Physics", {"Raycast", "queriesHitTriggers", "DefaultRaycastLayers"}},
    {"Engine.BoxCollider", {"center", "size", "isTrigger", "enabled", "Raycast"}},
    {"Engine.RaycastHit", {"collider", "point", "normal", "distance", "transform"}},
    {"Engine.Ray2D", {"GetPoint"}},
};

// The UI toolkit, as the scripts reach it under CS.UI.
const std::vector<Listed> kToolkit = {
    {"UI.EventInfo",
     {"type", "sender", "initiator", "data", "inputEvent", "StopPropagation", "CaptureTouch"}},
    {"UI.EventSource",
     {"On", "DispatchEvent", "BubbleEvent", "onClick", "onTouchBegin", "onTouchMove", "onTouchEnd",
      "onRollOver", "onRollOut", "onChanged", "onSizeChanged"}},
    {"UI.Signal", {"Add", "Remove", "Set", "Clear", "Call", "isEmpty"}},
    {"UI.PointerInput", {"x", "y", "touchId", "button"}},
    {"UI.DisplayNode",
     {"x", "y", "width", "height", "scaleX", "rotation", "pivotX", "alpha", "visible", "touchable", "SetXY",
      "SetSize", "LocalToGlobal", "GlobalToLocal"}},
    {"UI.Container",
     {"AddChild", "AddChildAt", "RemoveChild", "RemoveChildren", "GetChild", "GetChildAt", "numChildren",
      "SetChildIndex"}},
    {"UI.Stage", {"TouchBegin", "TouchMove", "TouchEnd", "Hover", "touchPosition"}},
    {"UI.PageController",
     {"AddPage", "selectedIndex", "selectedPage", "pageCount", "onChanged", "AddVisibleGear",
      "AddPlayAction"}},
    {"UI.UIObject",
     {"name", "data", "SetXY", "SetSize", "parent", "relations", "visible", "grayed", "enabled", "Dispose",
      "AddRelation", "text", "icon"}},
    {"UI.Shape", {"DrawRect", "DrawEllipse", "color"}},
    {"UI.WidgetGroup", {"members"}},
    {"UI.Picture", {"url", "color", "fillMethod", "fillAmount"}},
    {"UI.ImageLoader", {"url", "fill", "showErrorSign"}},
    {"UI.FrameClip", {"frames", "playing", "frame", "timeScale", "SetPlaySettings"}},
    {"UI.TextView", {"text", "textFormat", "autoSize", "textWidth"}},
    {"UI.RichTextView", {"text", "ClickLink", "onClickLink"}},
    {"UI.TextEntry",
     {"text", "maxLength", "restrict", "password", "promptText", "onChanged", "onSubmit", "InsertText"}},
    {"UI.Panel",
     {"GetChild", "GetChildAt", "GetController", "GetTransition", "scrollPane", "AddController", "onScroll"}},
    {"UI.ListView",
     {"numItems", "itemRenderer", "SetVirtual", "selectionMode", "selectedIndex", "onClickItem",
      "AddItemFromPool", "RemoveChildToPool"}},
    {"UI.Root", {"inst", "ShowPopup", "HidePopup", "ShowWindow", "HideWindow"}},
    {"UI.Label", {"title", "icon"}},
    {"UI.Button", {"title", "icon", "selected", "mode", "onClick", "changeStateOnClick", "FireClick"}},
    {"UI.DropDown", {"items", "values", "selectedIndex", "value", "onChanged", "Open"}},
    {"UI.ProgressBar", {"value", "max", "min", "TweenValue"}},
    {"UI.Slider", {"value", "min", "max", "onChanged"}},
    {"UI.ContextMenu", {"AddItem", "Show", "Hide", "ClearItems"}},
    {"UI.TextStyle", {"font", "size", "color", "align"}},
    {"UI.Scroller",
     {"contentWidth", "contentHeight", "viewWidth", "viewHeight", "posX", "posY", "percX", "percY", "SetPosX",
      "SetPosY", "ScrollToView"}},
    {"UI.Timeline", {"Play", "Stop", "playing", "AddTween", "AddSet"}},
    {"UI.Package",
     {"AddPackage", "CreateObject", "CreateObjectFromURL", "GetItemURL", "RemovePackage",
      "RemoveAllPackages"}},
    {"UI.Window", {"contentPane", "Show", "Hide", "modal", "BringToFront", "isShowing"}},
    {"UI.WidgetPool", {"GetObject", "ReturnObject", "count"}},
    {"UI.LayoutLinks", {"Add", "Remove", "ClearFor", "ClearAll"}},
    {"UI.TreeView", {"rootNode", "treeNodeRender", "GetSelectedNode", "ExpandAll", "CollapseAll"}},
    {"UI.TreeItem", {"text", "expanded", "AddChild", "RemoveChild", "numChildren", "cell"}},
    {"UI.Tween", {"To", "Kill", "IsTweening"}},
    {"UI.Tweener", {"SetEase", "SetDelay", "OnUpdate", "OnComplete", "Kill", "value"}},
    {"UI.GameObjectHolder", {"wrapTarget", "SetWrapTarget"}},
    {"UI.Timers", {"inst", "Add", "Remove", "CallLater"}},
};
// Enumerations carry no member list, and only the test that resolves names under CS reads them. A
// missing or renamed value inside one of them would not be noticed here.
const std::vector<const char*> kToolkitEnums = {"UI.LinkType",      "UI.Easing",    "UI.ButtonMode",
                                                "UI.SelectionMode", "UI.AlignType", "UI.AutoSizeType"};

// The tweening library, the 2-D camera kit, the highlight effect and the rest of the language's library.
const std::vector<Listed> kKits = {
    {"Tweening.Tweens",
     {"To", "Sequence", "Kill", "KillAll", "Pause", "Play", "Complete", "TotalPlayingTweens", "Init",
      "SetTweensCapacity", "defaultEaseType", "defaultAutoPlay", "defaultAutoKill", "logBehaviour"}},
    {"Tweening.Tween",
     {"SetEase",    "SetLoops",      "SetDelay",  "SetRelative", "SetId",   "SetTarget", "SetAutoKill",
      "SetUpdate",  "SetRecyclable", "SetAs",     "OnStart",     "OnPlay",  "OnUpdate",  "OnStepComplete",
      "OnComplete", "OnKill",        "Play",      "Pause",       "Restart", "Rewind",    "Complete",
      "Kill",       "Goto",          "IsPlaying", "IsActive",    "Elapsed", "Duration",  "ElapsedPercentage",
      "Loops",      "CompletedLoops"}},
    {"Tweening.Tweener", {"From", "SetAxis"}},
    {"Tweening.Sequence",
     {"Append", "Prepend", "Join", "Insert", "AppendInterval", "AppendCallback", "InsertCallback"}},
    {"Tweening.TweenParams", {"SetEase", "SetLoops", "SetDelay", "SetId", "OnComplete"}},
    {"Tweening.TweenCallback", {"Invoke"}},
    {"Engine.Transform",
     {"TweenMove", "TweenLocalMove", "TweenMoveX", "TweenMoveY", "TweenMoveZ", "TweenRotate", "TweenScale",
      "TweenPunchPosition", "TweenPunchScale", "TweenShakePosition", "TweenShakeScale", "TweenPath"}},
    {"Engine.Image", {"TweenColor", "TweenFade"}},
    {"Engine.Text", {"TweenColor", "TweenFade", "TweenText"}},
    {"Engine.SpriteRenderer", {"TweenColor", "TweenFade"}},
    {"Engine.Material", {"TweenColor", "TweenFade"}},
    {"Engine.Camera", {"TweenOrthoSize"}},
    {"Engine.AudioSource", {"TweenVolume"}},
    {"Engine.RectTransform", {"TweenAnchorPos"}},
    {"CameraKit.Camera2D",
     {"AddTarget", "RemoveTarget", "smoothnessX", "smoothnessY", "deadZone", "offset", "SetBounds",
      "orthographicSize", "Zoom"}},
    {"CameraKit.CameraShake", {"Shake", "ConstantShake", "StopShaking", "isShaking", "AddPreset"}},
    {"CameraKit.ShakePreset", {"strength", "duration", "vibrato"}},
    {"CameraKit.CameraTrigger", {"size", "boundsMin", "boundsMax", "transitionDuration"}},
    {"Highlight.HighlightEffect",
     {"highlighted", "outline", "outlineColor", "outlineWidth", "glow", "glowColor", "glowAmount",
      "glowPasses", "overlay", "seeThrough", "quality", "blurMethod", "fadeInDuration", "fadeOutDuration",
      "fadeLevel"}},
    {"Sys.Enumerator", {"MoveNext", "Current", "Reset", "ToTask"}},
    {"Sys.ObjectList", {"Count", "Add", "RemoveAt"}},
    {"Sys.ObjectTable", {"Count", "Add", "ContainsKey"}},
    {"Sys.IntList", {"Count", "Add", "Insert", "RemoveAt", "Contains", "GetEnumerator"}},
    {"Sys.ByteReader",
     {"ReadByte", "ReadBoolean", "ReadInt16", "ReadInt32", "ReadInt64", "ReadSingle", "ReadDouble",
      "ReadString", "ReadBytes", "BaseStream"}},
    {"Sys.ByteWriter",
     {"WriteByte", "WriteBoolean", "WriteInt16", "WriteInt32", "WriteInt64", "WriteSingle", "WriteDouble",
      "WriteString", "WriteBytes", "BaseStream"}},
    {"Sys.MemoryStream", {"Read", "Write", "Seek", "Position", "Length", "ToArray"}},
};
// As with the other enumeration lists, a new entry needs only its full dotted name. It is quoted
// into a Lua script below, so it must not contain a single quote or a backslash.
const std::vector<const char*> kKitEnums = {
    "Tweening.AutoPlay",     "Tweening.AxisConstraint", "Tweening.Ease",        "Tweening.LogBehaviour",
    "Tweening.LoopType",     "Tweening.PathMode",       "Tweening.PathType",    "Tweening.RotateMode",
    "Tweening.ScrambleMode", "Tweening.TweenType",      "Tweening.UpdateType",  "Sys.BindingFlags",
    "Sys.SeekOrigin",        "Highlight.QualityLevel",  "Highlight.BlurMethod", "Highlight.SeeThrough",
};

// Tells whether m is registered on the type or on one of its ancestors. It goes from the type
// upwards and stops at the first match. A null ci gives false, as the loop then never starts.
bool HasMember(const binding::Registry& r, const binding::ClassInfo* ci, const std::string& m) {
    // At most 16 types are looked at, counting the starting one: depth 0 is the type itself and
    // depth 15 its fifteenth ancestor. The limit also ends the walk if the base links ever formed
    // a circle.
    for (int depth = 0; ci && depth < 16; ++depth) {
        // The registry keeps members in separate maps by kind, while the lists above do not say
        // which kind a name is. A hit in any of the five is enough, so turning a field into a
        // property does not break the lists, but turning a method into a property goes unnoticed
        // too.
        if (ci->methods.count(m) || ci->statics.count(m) || ci->props.count(m) || ci->staticProps.count(m) ||
            ci->rawMethods.count(m))
            return true;
        // Only the first base is followed, so a member that a type gets solely from a second base
        // is not found. A type without bases, or one whose base the registry does not know, makes
        // ci null and ends the loop.
        ci = ci->bases.empty() ? nullptr : r.Find(ci->bases.front().base);
    }
    // Reached when the chain of bases ran out or the depth limit was hit; both count as not
    // registered.
    return false;
}

// Returns the names from one list that the registry lacks, in list order, and an empty vector when
// all are there. A type may appear in a list more than once with different members, as
// Engine.RaycastHit does in kEngine; each entry is checked on its own, so an unregistered type is
// then named once per entry.
std::vector<std::string> Missing(const binding::Registry& r, const std::vector<Listed>& list) {
    std::vector<std::string> missing;
    for (const Listed& t : list) {
        // The type is looked up once per entry, and the pointer then serves for all its members.
        // It is null when nothing is registered under the name.
        const binding::ClassInfo* ci = r.FindByName(t.name);
        // Finding something is not enough: the full name is compared as well, so a type that the
        // lookup returns under a different full name still counts as missing. The null test has to
        // come first, because the second half reads through ci.
        if (!ci || ci->fullName != t.name) {
            missing.push_back(t.name);
            // Members of an unknown type are not listed one by one. If Engine.Time were not
            // registered, the result would hold "Engine.Time" alone and not its three members as
            // well.
            continue;
        }
        // A missing member is reported with its type in front. If only frameCount were gone from
        // Engine.Time, the entry would read "Engine.Time.frameCount".
        for (const char* m : t.members)
            if (!HasMember(r, ci, m)) missing.push_back(std::string(t.name) + "." + m);
    }
    return missing;
}

// Puts the names on one line for the failure message. Two entries "A" and "A.b" become "A, A.b",
// and an empty vector becomes an empty string.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    // The separator goes in front of every entry but the first, which is recognised by s still
    // being empty. This works because no entry is empty: each starts with a type name.
    for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// Works on the registration data alone, with no Lua environment. A failure here points at the
// registrations, while a failure in the next test alone points at how they are installed or named
// under CS.
TEST(LuaExportLists, EveryListedTypeAndMemberIsRegistered) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    std::vector<std::string> missing;
    // The tables are passed as pointers, so none of them is copied. A type may stand in two
    // tables: Engine.Transform has its basic members in kEngine and its tweening ones in kKits,
    // and both sets must be found on the same registered type. A new table of types has to be
    // added here and in the loop of the next test.
    for (const auto* list : {&kOwn, &kEngine, &kKits, &kToolkit})
        for (const std::string& m : Missing(r, *list)) missing.push_back(m);
    // The check comes after all tables have been searched, so one run names everything that is
    // missing instead of stopping at the first gap.
    EXPECT_TRUE(missing.empty()) << "not exported: " << Join(missing);
}

// The same names as a script reaches them: CS.<path> resolves in a live environment.
TEST(LuaExportLists, EveryListedNameResolvesUnderCS) {
    // The registry is declared before the environment and is therefore destroyed after it, so it
    // outlives the environment it was installed into.
    binding::Registry r;
    mrv::RegisterAllExports(r);
    binding::LuaEnv env;
    env.Install(r);
    // Collects the items of a Lua table as text: 'LuaHelper','EngineObjectExtension', and so on.
    // The comma after the last item is harmless, since Lua allows a trailing separator in a table
    // constructor.
    std::string names;
    // Only the type names go into the script. Their members were checked against the registry in
    // the test above and are not looked up again here.
    for (const auto* list : {&kOwn, &kEngine, &kKits, &kToolkit})
        for (const Listed& t : *list) names += std::string("'") + t.name + "',";
    // The enumeration lists hold plain strings instead of Listed entries, so they need loops of
    // their own. Joystick.Direction also shows that a name can lie below a listed type: the script
    // reaches it through CS.Joystick.
    for (const char* e : kOwnEnums) names += std::string("'") + e + "',";
    for (const char* e : kKitEnums) names += std::string("'") + e + "',";
    for (const char* e : kToolkitEnums) names += std::string("'") + e + "',";
    // The raw string begins by closing the table and the ipairs call that the ordinary literal
    // opened. For each path the pattern [^.]+ yields the parts between the dots, so "UI.Button" is
    // followed as CS, then UI, then Button. Once a step gives nil, "v and v[part]" keeps it nil
    // instead of indexing it, which would raise an error and hide the remaining names.
    auto result = env.DoString("local missing = {} for _, path in ipairs({" + names + R"(}) do
            local v = CS
            for part in path:gmatch("[^.]+") do v = v and v[part] end
            if v == nil then missing[#missing + 1] = path end
        end
        return table.concat(missing, ","))");
    // Stops the test if the script did not return exactly one value, because the next line reads
    // result[0].
    ASSERT_EQ(result.size(), 1u);
    // Joining an empty table gives an empty string, so equality means that every path led to a
    // value. Otherwise the string compared here is itself the list of paths that failed.
    EXPECT_EQ(result[0].As<std::string>(), "") << "unreachable under CS";
}

}  // namespace
