// The reference's sentences, parameter names and examples for the UI widgets.
#include "ui/lua_ui_widgets_notes.h"

#include "binding/binding.h"
#include "ui/effects/gradient_text.h"
#include "ui/effects/input_length_limit.h"
#include "ui/frame_anim.h"
#include "ui/layout/rect_adapters.h"
#include "ui/scroll_list/com_scroll_lists.h"
#include "ui/trailing_effect.h"

namespace mrv {

namespace {

using P = std::vector<std::string>;

// Each Note key is a member name as the registration spells it, or "new" for construction;
// renaming a member there means renaming its key here. Long texts are adjacent string literals
// that the compiler joins with nothing in between, so a piece that ends between two words must
// carry the space itself.
void NoteListParts(binding::Registry& r) {
    // A view moves from entry to entry, so a script should read index and data when the view is
    // rendered and not keep the view as a handle to one entry. The index counts from 0 but the
    // data of SetItemCount counts from 1: the first entry has index 0 and data 1.
    r.Class<ScrollListItem>("ScrollListItem")
        .Summary("The component on every item view of a scroll list: which entry it shows and its size.")
        .Note("rectTransform", "The view's UI rectangle, found (or added) when the component awakes.")
        .Note("isFresh",
              "True when the last render gave the view new data, false when it came back for the same entry.")
        .Note("index", "The 0-based index of the entry the view shows (-1 before its first use).")
        .Note("data",
              "The entry's data as the script gave it (SetItemCount's entries are the integers 1..count).")
        .Note("width",
              "The rectangle's width; setting it resizes the rectangle along x, anchors kept, only when it "
              "differs (a vertical list takes a new size into its layout in the next frame).")
        .Note("height",
              "The rectangle's height; setting it resizes the rectangle along y, anchors kept, only when it "
              "differs (a vertical list takes a new size into its layout in the next frame).");

    // The moment of onUpdate matters to scripts: because it comes after the per-frame updates, an
    // entry added during an update is laid out in the same frame, not one later.
    r.Class<ScrollListAdapter>("ScrollListAdapter")
        .Summary("Added to a scroll view's object by its list; runs the list's frame step after each frame.")
        .Note(
            "onUpdate",
            "Raised after all per-frame updates of every frame; each list bound to this scroll view runs its "
            "frame step from it.");
}

// These texts serve the vertical, horizontal and grid lists alike, since all three are registered
// with BaseScrollList as their base. Where one layout behaves differently, the difference is told
// here beside the shared member and not in NoteLayouts.
void NoteBaseList(binding::Registry& r) {
    // The summary and the notes for createdCount and maxAliveCount are given in
    // RegisterScrollLists. After the text, a Note can take the parameter names in call order and
    // then a sentence on the result; a member with a result but no parameters passes {} for the
    // names. Worked figures for GetDistanceToEnd: content 1000 wide, viewport 300 and content x
    // -200 give max(0, 1000 - 300 - 200) = 500. A positive x counts as 0, so x = 50 gives 700.
    r.Class<BaseScrollList>("BaseScrollList")
        .Note("recycleCountLimit",
              "Most idle item views kept after a layout (10 at first); views beyond it are destroyed, a "
              "negative limit keeps none.")
        .Note("onItemBeforeReuse",
              "function(item) called before an idle view is handed to another entry (it still holds the old "
              "index and data).")
        .Note("onRenderItem",
              "function(item) called whenever a view must be filled; item.isFresh tells new data from a view "
              "that came back for the same entry.")
        .Note("onRebuildContent", "function() called after each resize of the content.")
        .Note("onRefresh", "function() called after each layout of the visible views.")
        .Note("contentRenderStartPos",
              "The scroll offset the last vertical or horizontal layout used, clamped to 0..(content length "
              "- viewport length); the grid leaves it alone.")
        .Note("lastStartIndex",
              "The index of the first visible entry in the last layout (the entry count when none is).")
        .Note("viewportSize",
              "The viewport's size, read at every frame step; (0, 0) until the UI is laid out, and while it "
              "is so the list lays out nothing.")
        .Note("scrollPos", "(0, 1) once bound; kept for scripts, the layouts do not read it.")
        .Note("itemDefaultfSize",
              "The template's rectangle size when the list was made; every new entry starts at this size.")
        .Note("scrollRect", "The scroll view the list is bound to.")
        .Note("content", "The scroll view's content rectangle (its position was reset to (0, 0) at binding).")
        .Note("itemPrefab", "The item template, deactivated when the list was made; views are copies of it.")
        .Note("ItemCount", "The number of entries.")
        .Note("ContentWidth", "The content rectangle's width (0 without a content).")
        .Note("ContentHeight", "The content rectangle's height (0 without a content).")
        .Note("showingCount", "How many views are on screen after the last layout.")
        .Note("recycledCount", "How many idle, deactivated views the list keeps for reuse.")
        .Note("GetDistanceToEnd",
              "How far the content reaches right of the viewport: max(0, content width - viewport width + "
              "min(0, content x)); the same horizontal measure for every layout.")
        .Note("GetDatasCopy", "A new array of the entries' data, in entry order.")
        .Note("ScrollToItem",
              "Scrolls so that entry index starts at the viewport's top (vertical) or left (horizontal), the "
              "index clamped to the entries; a grid scrolls to the entry's cell, paddings not counted.",
              P{"index"})
        .Note("ScrollToPosition",
              "Moves the content's anchored position to (-x, y) with x = min(position.x, content width - "
              "viewport width) and y = min(position.y, content height - viewport height), and asks for a "
              "layout. The anchored position, not the local one: the layouts read the scroll offset from it, "
              "and it places the content the same whatever the viewport's pivot (with a top-left pivot both "
              "are the same; with a centred one the local position is off by half the viewport).",
              P{"position"})
        .Note("AddRange", "Appends each element of the array as an entry (laid out in the next frame step).",
              P{"datas"})
        .Note(
            "Add",
            "Appends an entry with any Lua value as its data (laid out in the next frame step); numbers and "
            "strings compare by value, tables and objects by identity.",
            P{"data"})
        .Note("SetItemCount", "Clear(), then count entries whose data are the integers 1..count.", P{"count"})
        .Note("Insert",
              "Inserts an entry before the 0-based index (0..ItemCount, any other index does nothing); an "
              "insert at or above the first visible entry keeps the visible entries in place.",
              P{"index", "data"})
        .Note("Remove", "Removes the first entry whose data equals data.", P{"data"},
              "true when one was removed, false when none matched.")
        .Note("RemoveAt",
              "Removes the entry at the 0-based index (out of range: nothing); a removal at or above the "
              "first visible entry keeps the visible entries in place.",
              P{"index"})
        .Note(
            "Clear",
            "Forgets every entry and the pending work; every item view under the content is deactivated and "
            "kept idle for reuse.")
        .Note(
            "MarkDirty",
            "Asks for a layout in the next frame step, with a content resize when isResizeContent; a "
            "keepPaddingType other than NONE (the default) is kept for it (END keeps the visible entries in "
            "place).",
            P{"isResizeContent", "keepPaddingType"})
        .Note("GetCellByIdx", "The view showing entry idx.", P{"idx"},
              "nil when that entry is not on screen.")
        .Note("CheckItemShowing", "Whether a view on screen shows entry index.", P{"index"})
        .Note(
            "Update",
            "The frame step: does the pending resize and layout (kept for the next frame while the viewport "
            "has no size), then takes the views' real sizes into the entries. The adapter calls it after "
            "every frame; a script may call it to lay out at once.")
        .Note("Destroy",
              "Stops following the scroll view's scrolling; the list still runs its frame steps until it is "
              "freed.");
}

// Covers what each concrete list adds to the base, and its settings class. The parameter names of
// "new" follow the order of the Factory lambdas: scroll view, template, settings.
void NoteLayouts(binding::Registry& r) {
    // The figures in the example: four entries of 100 and three gaps of 10 make 430, with tops at
    // 0, 110, 220 and 330. The viewport ends at 250, so d stays out of view. Entry 1 sits at -110
    // because y grows upwards and the content's pivot is its top left corner. Update is called by
    // hand because AddRange leaves the layout to the next frame step. The raw string ends at the
    // first closing bracket followed by a quote, so that pair must not occur inside the Lua text.
    r.Class<VerticalScrollList>("VerticalScrollList")
        .Summary("A recycling list of entries from top to bottom, each with its own height.")
        .Note("new",
              "Binds a list to the scroll view and the item template (which is deactivated); nil settings "
              "become all zeros.",
              P{"scrollRect", "itemPrefab", "layoutSettings"})
        .Note("layoutSettings",
              "The paddings and gap in use; a change shows after MarkDirty(true) or the next change of the "
              "entries.")
        .Example(R"(local E, V2 = CS.Engine, CS.Engine.Vector2
local function rect(name, parent, w, h)
  local go = E.GameObject(name)
  if parent then go.transform:SetParent(parent.transform, false) end
  local rt = go:AddComponent(E.RectTransform)
  rt.sizeDelta = V2(w, h)
  return go, rt
end
local view = rect("List", nil, 300, 250)
local scroll = view:AddComponent(E.ScrollRect)
local _, viewport = rect("Viewport", view, 300, 250)
local _, content = rect("Content", viewport, 300, 0)
content.anchorMin = V2(0, 1); content.anchorMax = V2(0, 1); content.pivot = V2(0, 1)
scroll.viewport = viewport
scroll.content = content
local template = rect("Item", content, 300, 100)
local settings = CS.VerticalLayoutSettings()
settings.gap = 10
local list = CS.VerticalScrollList(scroll, template, settings)
local rendered = {}
list.onRenderItem = function(item) rendered[#rendered + 1] = item.data end
list:AddRange({"a", "b", "c", "d"})
list:Update() -- what the adapter does after every frame
assert(list.ContentHeight == 4 * 100 + 3 * 10)
assert(list.showingCount == 3 and rendered[3] == "c") -- 250 high: tops at 0, 110 and 220
assert(list:GetCellByIdx(1).transform.localPosition.y == -110)
assert(list:Remove("b") and list.ItemCount == 3))");

    // Mirrors the vertical list along x, so a change to the wording of one usually belongs in the
    // other. It takes HorizontalLayoutSettings, where paddingLeft and paddingRight play the part
    // of paddingTop and paddingBottom.
    r.Class<HorizontalScrollList>("HorizontalScrollList")
        .Summary("A recycling list of entries from left to right, each with its own width.")
        .Note("new",
              "Binds a list to the scroll view and the item template (which is deactivated); nil settings "
              "become all zeros.",
              P{"scrollRect", "itemPrefab", "layoutSettings"})
        .Note("layoutSettings",
              "The paddings and gap in use; a change shows after MarkDirty(true) or the next change of the "
              "entries.");

    // A pitch is the distance from the start of one cell to the start of the next: a template 100
    // wide with gapX 10 gives _bigW 110. The counts and pitches date from the last resize, so they
    // lag behind a changed setting until the next one, and a value a script writes to a pitch is
    // lost then.
    r.Class<GridScrollList>("GridScrollList")
        .Summary("A recycling grid: cells of the template's size in rows and columns.")
        .Note("new",
              "Binds a grid to the scroll view and the item template (which is deactivated); nil settings "
              "become all zeros (as many columns as fit).",
              P{"scrollRect", "itemPrefab", "layoutSettings"})
        .Note("layoutSettings", "The paddings, gaps and constraint in use; read at every resize.")
        .Note("rowCount", "The number of rows from the last resize.")
        .Note("colCount", "The number of columns from the last resize.")
        .Note("_bigW", "The horizontal cell pitch: template width + gapX (recomputed at every resize).")
        .Note("_bigH", "The vertical cell pitch: template height + gapY (recomputed at every resize).");

    // Each padding counts once and the gap only between entries: with paddings of 8 and 12 and a
    // gap of 10, four entries of 100 need 8 + 400 + 30 + 12 = 450.
    r.Class<VerticalLayoutSettings>("VerticalLayoutSettings")
        .Summary("Paddings and gap of a vertical list, in UI units.")
        .Note("new", "Settings with all values 0.")
        .Note("paddingTop", "Space above the first entry.")
        .Note("paddingBottom", "Space below the last entry.")
        .Note("gap", "Space between two entries.");
    // The same sum along x. A single entry has no gap, so it needs paddingLeft + its width +
    // paddingRight.
    r.Class<HorizontalLayoutSettings>("HorizontalLayoutSettings")
        .Summary("Paddings and gap of a horizontal list, in UI units.")
        .Note("new", "Settings with all values 0.")
        .Note("paddingLeft", "Space before the first entry.")
        .Note("paddingRight", "Space after the last entry.")
        .Note("gap", "Space between two entries.");
    // constraintCount is an input in the two fixed modes and an output with FLEXIBLE. A script
    // that switches from FLEXIBLE to FIXED_COLUMN_COUNT without setting it therefore keeps the
    // last count that fitted. With a fixed column count of 3, seven entries fill rows of 3, 3 and
    // 1. The constraint names in the text have to match kConstraintNames, which scripts use.
    r.Class<GridLayoutSettings>("GridLayoutSettings")
        .Summary("Paddings, gaps and row or column constraint of a grid list, in UI units.")
        .Note("new", "Settings with all values 0 and the FLEXIBLE constraint.")
        .Note("paddingLeft", "Space left of the first column.")
        .Note("paddingRight", "Space right of the last column.")
        .Note("paddingTop", "Space above the first row.")
        .Note("paddingBottom", "Space below the last row.")
        .Note("gapX", "Space between two columns.")
        .Note("gapY", "Space between two rows.")
        .Note("constraint",
              "FLEXIBLE: as many columns as fit the viewport's width; FIXED_COLUMN_COUNT or FIXED_ROW_COUNT: "
              "constraintCount columns or rows (FIXED_ROW_COUNT fills columns first).")
        .Note("constraintCount",
              "The fixed count (at least 1 is used); with FLEXIBLE every resize writes the column count that "
              "fits here.");
}

// One body serves the three components because RegisterCom gives each of them the same three
// members; only the script name and the summary vary.
template <class C>
void NoteCom(binding::Registry& r, const char* name, const char* summary) {
    // GetList makes the list once, so itemPrefab must be set before the first call. Later, a
    // change to a field of the shared layout object can still reach the list, but assigning
    // another object to layout only changes the component's own pointer.
    r.Class<C>(name)
        .Summary(summary)
        .Note("itemPrefab", "The item template, read when GetList makes the list.")
        .Note("layout",
              "The settings the list is made with (all zeros at first); the list shares this object.")
        .Note(
            "GetList",
            "The component's list: made on the first call from the ScrollRect on the same object, itemPrefab "
            "and layout, the same list afterwards (it lays out nothing without a scroll view).");
}

// Most summaries of these classes are set in RegisterEffects; SpriteAtlasBinder gets its summary
// here. RectFullScreen and RectAutoSizePercent have no bound members, so they need no notes.
void NoteEffects(binding::Registry& r) {
    // SetColor treats nil and unreadable text differently: nil keeps the colour, while text that
    // does not parse makes it fully transparent. SetColor(nil, "red") thus changes the right end
    // only. Since animationAlpha triggers the lookup of txt as the effect is enabled, it should be
    // set before that.
    r.Class<GradientTextH>("GradientTextH")
        .Note("leftColor",
              "The colour at the left end of the range, which always holds x = 0 ((0, 0, 0, 255) at first).")
        .Note("rightColor", "The colour at the right end of the range ((0, 0, 0, 255) at first).")
        .Note(
            "animationAlpha",
            "When true as the effect is enabled, txt is looked up and both colours take the text's alpha at "
            "every mesh rebuild.")
        .Note("txt", "The text whose alpha the colours follow; nil leaves the colours' own alpha.")
        .Note("SetColor",
              "Parses each text that is not nil as an HTML colour (\"#RRGGBB\", \"#RRGGBBAA\" or a name "
              "such as \"red\") into the left or right colour, (0, 0, 0, 0) when it "
              "does not parse, and redraws the text.",
              P{"myleftColor", "myrightColor"});
    // Follows the same rules as GradientTextH, along y. The starting colours differ: untouched,
    // this one runs from white at the top to black at the bottom, while the horizontal one is
    // black at both ends.
    r.Class<GradientTextV>("GradientTextV")
        .Note("topColor", "The colour of the highest vertex ((255, 255, 255, 255) at first).")
        .Note("bottomColor", "The colour of the lowest vertex ((0, 0, 0, 255) at first).")
        .Note(
            "animationAlpha",
            "When true as the effect is enabled, txt is looked up and both colours take the text's alpha at "
            "every mesh rebuild.")
        .Note("txt", "The text whose alpha the colours follow; nil leaves the colours' own alpha.")
        .Note("SetColor",
              "Parses each text that is not nil as an HTML colour (\"#RRGGBB\", \"#RRGGBBAA\" or a name "
              "such as \"red\") into the top or bottom colour, (0, 0, 0, 0) when it "
              "does not parse, and redraws the text.",
              P{"mytopColor", "mybottomColor"});

    // The rules part ways on a letter such as é (U+00E9): it is outside ASCII and takes two UTF-8
    // bytes, so the ASCII, GB and UTF8 rules count 2, while the Unicode rule counts 1 because it
    // is not above U+00FF. In the example the first four characters use up the budget of 6, so c
    // no longer fits, and abcdefg loses only its seventh letter. The rule numbers in the
    // GetSplitName text are the values of SplitType and must follow that enum.
    r.Class<InputLengthLimit>("InputLengthLimit")
        .Note("m_SplitType", "The rule Check uses (ASCII at first).")
        .Note("input", "The input field it trims, found on the same object when the component starts.")
        .Note(
            "limieCount",
            "The budget: wide characters weigh 2, others 1; copied from the field's characterLimit when the "
            "component starts.")
        .Note("Check",
              "Replaces the field's text with GetSplitName(m_SplitType); nothing without a field. Bind it to "
              "the field's change event.")
        .Note(
            "GetSplitName",
            "The field's text, cut to limieCount + 1 characters, trimmed by rule checkType (1 ASCII, 2 GB, 3 "
            "Unicode, 4 UTF8).",
            P{"checkType"}, "the empty text for any other rule or without a field.")
        .Note(
            "SplitNameByASCII",
            "The longest start of text within limieCount, where a character outside ASCII and \"?\" weigh 2.",
            P{"text"})
        .Note("SplitNameByGB",
              "The longest start of text within limieCount, where a character of more than one byte in this "
              "platform's default encoding (UTF-8) weighs 2.",
              P{"text"})
        .Note("SplitNameByUnicode",
              "The longest start of text within limieCount, where a character above U+00FF weighs 2.",
              P{"text"})
        .Note("SplitNameByUTF8",
              "The longest start of text within limieCount, where a character of more than one UTF-8 byte "
              "weighs 2; logs each character's bytes in binary and its byte count.",
              P{"text"})
        .Example(R"(local E = CS.Engine
local go = E.GameObject("Name")
local field = go:AddComponent(E.InputField)
local limit = go:AddComponent(CS.InputLengthLimit)
limit.input = field -- what Start does on the next frame, with the field's characterLimit
limit.limieCount = 6
assert(limit:SplitNameByASCII("ab中文cd") == "ab中文") -- 1 + 1 + 2 + 2
field.text = "abcdefg"
limit:Check()
assert(field.text == "abcdef")
assert(limit:GetSplitName(CS.SplitType.Unicode) == "abcdef"))");

    // GetAtlas returns the field as it is, so its note just points there. The hold on the atlas is
    // that one reference: setting the field to something else gives it up.
    r.Class<SpriteAtlasBinder>("SpriteAtlasBinder")
        .Summary("Keeps a sprite atlas referenced by a scene object, so it can be found and stays loaded.")
        .Note("binderAtlas", "The atlas the authored scene set.")
        .Note("GetAtlas", "binderAtlas.");
}

void NoteAnimations(binding::Registry& r) {
    // The example adds the renderer first because Awake looks for it once. Lua arrays count from
    // 1, so anims[2] is the frame that index calls 1. With two frames of 0.05, b appears at 0.05
    // seconds and the callback runs at 0.1, so ended is still false right after PlayOnce.
    // AddSpriteFrames keeps index: at frame 5 with three new frames, a loop goes on at 6 % 3 = 0
    // and a once-play ends at its next step. PlayOnce without frames returns early and never calls
    // the callback it was given.
    r.Class<FrameAnim>("FrameAnim")
        .Note("anims", "The frames, in order; a nil frame shows no sprite.")
        .Note("duration",
              "Seconds per frame on scaled game time (0.1 at first); at most one frame advances per engine "
              "frame.")
        .Note("is_loop",
              "Loop instead of playing once (true at first); PlayOnce clears it, PlayLoop sets it.")
        .Note("play_onwake",
              "When true (the default) the component plays as it starts: PlayLoop when is_loop, else once "
              "without a callback.")
        .Note("is_playing", "True while the frames advance; false after a once-play ends.")
        .Note("play_time", "Seconds gathered towards the next frame.")
        .Note("img", "The sprite renderer on the same object, found when the component awakes.")
        .Note("index", "The 0-based frame shown.")
        .Note("end_func", "Called once when a once-play passes its last frame; PlayOnce replaces it.")
        .Note(
            "PlayOnce",
            "Plays the frames once from frame 0, keeps the last one shown and then calls on_play_end (may be "
            "nil); nothing without frames.",
            P{"on_play_end"})
        .Note("PlayLoop", "Plays the frames in a loop from frame 0; nothing without frames.")
        .Note("AddSpriteFrames",
              "Replaces the frames with the array's elements in order; an element that is not a sprite "
              "becomes an empty frame. Playing goes on as it was.",
              P{"sprites"})
        .Example(R"(local E = CS.Engine
local go = E.GameObject("Spark")
local renderer = go:AddComponent(E.SpriteRenderer)
local anim = go:AddComponent(CS.FrameAnim)
assert(anim.img == renderer)
local tex = E.Texture2D(8, 8)
local a = E.Sprite.Create(tex, E.Rect(0, 0, 4, 8), E.Vector2(0.5, 0.5))
local b = E.Sprite.Create(tex, E.Rect(4, 0, 4, 8), E.Vector2(0.5, 0.5))
anim:AddSpriteFrames({a, b})
assert(#anim.anims == 2 and anim.anims[2] == b)
anim.duration = 0.05
local ended = false
anim:PlayOnce(function() ended = true end)
assert(not ended and anim.is_playing and not anim.is_loop and anim.index == 0)
assert(renderer.sprite == a))");

    // With the starting values a snapshot is taken every 0.05 seconds and fades for 0.25, so about
    // 0.25 / 0.05 = 5 are fading at once, and one direction needs roughly that many objects.
    // Because pools[dir] gives a copy of the queue, changing it in a script leaves the pool alone;
    // GetPoolSize reads the length without copying. A snapshot taken with IsDestory false stays in
    // the scene, so the caller has to keep the returned object to remove it.
    r.Class<TrailingEffect>("TrailingEffect")
        .Note("IsTrailing", "While true, a snapshot for direction is taken every offsetTime seconds.")
        .Note("timeSnap", "The engine time in seconds of the last automatic snapshot.")
        .Note("offsetTime", "Seconds between two snapshots (0.05 at first).")
        .Note("showTime",
              "Seconds a snapshot fades, and after which it goes back to its pool (0.25 at first).")
        .Note("direction", "The pool key of the automatic snapshots.")
        .Note("color", "The fade's start colour, taken as a snapshot starts; its alpha fades to 0.")
        .Note("blackcolor", "The value of the material property \"_Black\" of every snapshot ((0, 0, 0, 1)).")
        .Note("meshrenderers",
              "The mesh and skinned mesh renderers under the object (inactive ones too), collected when the "
              "component awakes: the parts a snapshot copies.")
        .Note("SnapPool",
              "The scene object \"SnapPool\" that holds every snapshot (found or made by InitTrail or the "
              "first snapshot).")
        .Note("SnapGameObjectPools",
              "The idle snapshots per direction: a live dictionary from direction to a queue, oldest first "
              "(pools[dir] and pairs give copies of the queues).")
        .Note("poolCount", "How many direction pools exist (empty ones included).")
        .Note("HasPool", "Whether a pool for dir exists (made by the first snapshot of that direction).",
              P{"dir"})
        .Note("GetPoolSize", "How many idle snapshots the pool of dir holds.", P{"dir"}, "0 without a pool.")
        .Note("fadingCount", "How many snapshots are still on their way back to a pool.")
        .Note("InitTrail",
              "Sets offsetTime and showTime, and finds the scene object \"SnapPool\" or makes it.",
              P{"offsettime", "showtime"})
        .Note(
            "ClearSnapPools",
            "Destroys the idle snapshots of every direction and forgets the pools; fading ones go back to a "
            "new pool when their fade ends.")
        .Note(
            "SnapShotMesh",
            "Takes a snapshot at the object: the oldest idle one of dir again, else a new \"ActorSnapShot\" "
            "with a tinted copy of each part; it fades over showTime and, when IsDestory, then goes back "
            "to the pool of dir (else it stays, faded, and is never reused).",
            P{"dir", "IsDestory"}, "the snapshot object.");
}

}  // namespace

// Each function below calls Class with the type and script name that the registration used; the
// two places must agree in both for the texts to land on the right class.
void NoteUiWidgets(binding::Registry& r) {
    NoteListParts(r);
    NoteBaseList(r);
    NoteLayouts(r);
    // The template argument picks the C++ type and the string the script name. The compiler cannot
    // tell whether they belong together, so a copied line needs both changed.
    NoteCom<ComVerticalScrollList>(r, "ComVerticalScrollList",
                                   "A vertical list for authored screens, made on the first GetList.");
    NoteCom<ComHorizontalScrollList>(r, "ComHorizontalScrollList",
                                     "A horizontal list for authored screens, made on the first GetList.");
    NoteCom<ComGridScrollList>(r, "ComGridScrollList",
                               "A grid list for authored screens, made on the first GetList.");
    NoteEffects(r);
    NoteAnimations(r);
}

}  // namespace mrv
