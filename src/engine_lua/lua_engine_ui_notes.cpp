// The reference's sentences, parameter names and examples for the built-in UI types: rectangles,
// canvases and their scaler, graphics (texts, images) and the controls (buttons, input fields, scroll
// views).
#include "engine_lua/lua_engine_ui_notes.h"

#include "binding/binding.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;
using P = std::vector<std::string>;

// Adds reference text to classes by opening them with the same C++ type and script name used at
// registration. Each Note is tied to a member by its string, so a member renamed in RegisterLayout
// must be renamed here too. P lists parameter names in call order, and an empty {} holds that
// place when only a return description follows. The example checks itself with assert: an inset of
// 5 and a width of 50 with a centred pivot put anchoredPosition.x at 5 + 0.5 * 50 = 30, and the
// corners at 5 and 55.
void NoteLayout(binding::Registry& r) {
    r.Class<RectTransform>("Engine.RectTransform")
        .Summary(
            "The rectangle of a UI object: anchors in its parent's rectangle, a pivot, a size and a position "
            "kept in the object's transform.")
        .Note("anchorMin",
              "The lower-left anchor as fractions of the parent's rectangle (default (0.5, 0.5)); setting it "
              "keeps the anchored positions of this object and its children.")
        .Note("anchorMax",
              "The upper-right anchor as fractions of the parent's rectangle (default (0.5, 0.5)); apart "
              "from anchorMin the rectangle stretches with its parent; setting it keeps anchored positions.")
        .Note("pivot",
              "The point the rectangle is placed and sized by, as fractions of its own size (default (0.5, "
              "0.5)); setting it keeps the anchored position, so the rectangle moves round it.")
        .Note("sizeDelta",
              "The size beyond what the anchors span: the size itself when both anchors meet (default (100, "
              "100)); setting it keeps the anchored positions of this object and its children.")
        .Note("anchoredPosition",
              "Where the pivot is relative to the anchors' reference point, in the parent's units; it is "
              "read from and written to the transform's local position (z is kept).")
        .Note("offsetMin",
              "The lower-left corner's offset from the lower-left anchor; setting it moves that corner only "
              "(the upper-right one stays).")
        .Note(
            "offsetMax",
            "The upper-right corner's offset from the upper-right anchor; setting it moves that corner only "
            "(the lower-left one stays).")
        .Note("rect",
              "The rectangle in its own space: x and y are the lower-left corner relative to the pivot, "
              "width and height its size.")
        .Note("worldRect",
              "The axis-aligned bounds of the world corners (screen pixels under a screen-space canvas).")
        .Note("SetSizeWithCurrentAnchors",
              "Makes the rectangle size units wide (Axis.Horizontal) or high (Axis.Vertical) through "
              "sizeDelta, keeping the anchors.",
              P{"axis", "size"})
        .Note("SetInsetAndSizeFromParentEdge",
              "Anchors the rectangle to one edge of its parent (Edge.Left, Right, Top or Bottom), size units "
              "across and inset units in from that edge; the other axis stays as it was.",
              P{"edge", "inset", "size"})
        .Note("GetWorldCorners",
              "The four corners in world space, in the order bottom-left, top-left, top-right, bottom-right "
              "(an argument is ignored).",
              {}, "a table of four Vector3.")
        .Note("GetLocalCorners", "The four corners in the rectangle's own space (relative to the pivot).", {},
              "a table of four Vector3, in the order of GetWorldCorners.")
        .Example(R"(local E = CS.Engine
local root = E.GameObject("Canvas")
root:AddComponent(E.Canvas)
local panel = E.GameObject("Panel")
panel.transform:SetParent(root.transform, false)
local rt = panel:AddComponent(E.RectTransform)
rt.sizeDelta = E.Vector2(200, 80)
rt.anchoredPosition = E.Vector2(10, 0)
assert(rt.rect.width == 200 and rt.rect.x == -100)  -- x is relative to the centred pivot
-- pinned to the parent's left edge, 5 units in and 50 wide
rt:SetInsetAndSizeFromParentEdge(E.RectTransform.Edge.Left, 5, 50)
assert(rt.anchorMin.x == 0 and rt.anchorMax.x == 0 and rt.anchoredPosition.x == 30)
local corners = rt:GetWorldCorners()
assert(#corners == 4 and corners[1].x == 5 and corners[3].x == 55))");

    // Two rules for nested canvases are easy to mix up: scaleFactor always comes from the root,
    // while sortingOrder is the root's only until overrideSorting is on, and then for hits alone.
    // For example, a nested canvas with order 5 under a root with order 0 is hit at 0, or at 5
    // with overrideSorting, and is drawn in tree order either way. The defaults are quoted as
    // plain text, so a changed default in Canvas has to be copied here by hand.
    r.Class<Canvas>("Engine.Canvas")
        .Summary(
            "The root of a built-in UI tree; a screen-space root lays itself over the screen every frame, so "
            "world positions below it are screen pixels.")
        .Note("renderMode",
              "RenderMode.ScreenSpaceOverlay (default) and ScreenSpaceCamera lay a root canvas over the "
              "screen; WorldSpace leaves its rectangle and scale as set, ignores the scaler and takes no "
              "pointer hits.")
        .Note("sortingOrder",
              "The order of root canvases: a higher one is drawn over and hit before a lower one (default "
              "0); a nested canvas is hit at its root's unless overrideSorting.")
        .Note("overrideSorting",
              "Whether a nested canvas is hit at its own sortingOrder rather than its root's (default false; "
              "drawing keeps the tree order).")
        .Note("isRootCanvas", "Whether no enabled canvas lies above this one.")
        .Note("rootCanvas", "The outermost enabled canvas above this one, or this one; nil once destroyed.")
        .Note("scaleFactor",
              "The scale the canvas is laid out at: its root's for a nested canvas, the CanvasScaler's on "
              "its object for a screen-space root, else 1; never 0 or less.")
        .Note("ForceUpdateCanvases",
              "Lays out every active canvas now, so a change of screen size or scaler shows before the next "
              "frame.");

    // The notes describe one calculation with three ways to finish it. With the default reference
    // of (800, 600) and a screen of 1600 by 900, the width ratio is 2 and the height ratio 1.5.
    // Expand gives 1.5 and Shrink gives 2. MatchWidthOrHeight gives 2 at 0, 1.5 at 1, and at 0.5
    // the blend of the logarithms, the square root of 2 * 1.5, about 1.73 and not the plain
    // average 1.75. Each mode ignores the other mode's fields, so scaleFactor has no effect under
    // ScaleWithScreenSize.
    r.Class<CanvasScaler>("Engine.CanvasScaler")
        .Summary(
            "Chooses the scale factor of the screen-space canvas on its object: a constant one, or one that "
            "fits a reference resolution to the screen.")
        .Note("uiScaleMode",
              "ScaleMode.ConstantPixelSize (default) uses scaleFactor; ScaleMode.ScaleWithScreenSize "
              "compares the screen with referenceResolution.")
        .Note("scaleFactor",
              "The factor in ConstantPixelSize mode (default 1); 0 or less lays the canvas out at 1.")
        .Note("referenceResolution",
              "The screen size the UI was made for, in ScaleWithScreenSize mode (default (800, 600)); a side "
              "of 0 or less gives the factor 1.")
        .Note("screenMatchMode",
              "How ScaleWithScreenSize fits: MatchWidthOrHeight (default) blends the width and height ratios "
              "by matchWidthOrHeight, Expand takes the smaller ratio (the whole reference fits), Shrink the "
              "larger.")
        .Note("matchWidthOrHeight",
              "0 (default) follows the width ratio, 1 the height ratio, values between blend them in "
              "logarithmic space; clamped to 0..1.")
        .Note("referencePixelsPerUnit",
              "Sprite pixels per UI unit (default 100); kept as state, nothing here reads it.");
}

// Members shared by texts and images are described once, on Graphic; the entries for Text and
// Image cover only what each adds. A note on color or raycastTarget therefore has to hold for both
// kinds, which is why the one on color also says what it does to a sprite. The canvas note says
// nearest enabled canvas, unlike rootCanvas on Canvas, which is the outermost one; under nested
// canvases the two can differ.
void NoteGraphics(binding::Registry& r) {
    r.Class<Graphic>("Engine.Graphic")
        .Summary(
            "A visible UI element (a text or an image) with a colour, a switch for pointer hits and a mesh "
            "that the mesh effects on its object may change.")
        .Note("color", "The colour it is drawn in (default white); an image's sprite is tinted by it.")
        .Note("raycastTarget",
              "Whether pointer hits see this graphic (default true); off, presses go to what lies below.")
        .Note("rectTransform", "The RectTransform of its object (added with the graphic).")
        .Note("canvas", "The nearest enabled canvas on or above its object; nil when none.")
        .Note("SetVerticesDirty", "Marks the mesh for rebuilding; mesh effects call it when they change.");

    // Measuring does not use the glyphs of the drawn font, so preferredWidth is a layout figure
    // and may differ from the drawn width. At fontSize 14 a one-byte character counts 7 and a
    // wider one 14: "Score" is 5 * 7 = 35, and "Aé" is 7 + 14 = 21. With several lines the widest
    // one counts. Height depends on the number of lines alone: two lines at lineSpacing 1.5 give 2
    // * 14 * 1.5 = 42. Setting font changes neither the drawing nor these figures, as the name is
    // only stored.
    r.Class<Text>("Engine.Text")
        .Summary(
            "Text drawn in the UI font; its mesh and preferred size use a fixed advance (half the font size "
            "for a one-byte character, the whole size for a wider one).")
        .Note("text", "The text shown; a number is written as text, nil clears it.")
        .Note("font",
              "The font's name (default \"Arial\"); kept as state: every text is drawn in the one UI font "
              "(the file MRV_FONT names, else DejaVu Sans).")
        .Note("fontSize", "The font size in canvas units (default 14).")
        .Note("lineSpacing", "The line height as a multiple of fontSize (default 1).")
        .Note("alignment", "Where the text sits in its rectangle: a TextAnchor (default UpperLeft).")
        .Note("supportRichText",
              "Whether the tags <b>, <i>, <color>, <size> and <material> are hidden when drawn (default "
              "true; they do not style the text); off, they are drawn as written.")
        .Note("preferredWidth", "The width of the widest line on the fixed advance.")
        .Note("preferredHeight", "Lines times fontSize times lineSpacing; 0 for an empty text.");

    // fillAmount matters only while type is Filled: at 0.25 an image 200 units wide draws its left
    // 50 units, and with another type the whole rectangle is drawn. The range is applied at
    // drawing and not on assignment, so a script that sets 1.5 gets a full image but still reads
    // 1.5 back. Code that steps a progress bar by adding to fillAmount should therefore limit the
    // value itself.
    r.Class<Image>("Engine.Image")
        .Summary("A rectangle in its colour, showing its sprite (tinted by the colour) when it has one.")
        .Note("type",
              "Image.Type: Filled draws only the left fillAmount share of the image (a progress bar); "
              "Simple (default), Sliced and Tiled all draw the sprite stretched over the rectangle.")
        .Note("fillAmount", "The share 0..1 drawn when type is Filled (default 1; clamped when drawn).")
        .Note("preserveAspect", "Kept as state; the sprite is always stretched over the rectangle here.");
}

// Covers the controls in the order RegisterControls registers them, with the base Selectable
// first. The text is split between two places: the summary of Button and the notes on the caret
// members of InputField stand beside their registration, so look there before adding one here. The
// note on interactable describes the switch alone, whereas IsInteractable also needs the component
// enabled and its object active; a control can have interactable true and still not react.
void NoteControls(binding::Registry& r) {
    r.Class<Selectable>("Engine.Selectable")
        .Summary(
            "The base of the interactive UI elements (buttons, input fields): an interactable switch, a "
            "target graphic and selection in the event system.")
        .Note("interactable",
              "Whether it reacts (default true); off, a button ignores clicks and an input field typing and "
              "focus.")
        .Note("targetGraphic",
              "The graphic that stands for it; when unset it is the graphic on its own object as it wakes.")
        .Note("IsInteractable", "Whether it is interactable, enabled and on an active object.")
        .Note("Select",
              "Makes its object the event system's selected one (the previous one is deselected); nothing "
              "without an event system.");

    // Only the event is described here, as the class summary is set where Button is registered.
    // Listeners get no arguments, unlike those of InputField and ScrollRect, which receive the new
    // text or position. A submit counts as well as a left click, so a listener must not assume
    // that the pointer is over the button.
    r.Class<Button>("Engine.Button")
        .Note("onClick", "Runs its listeners (no arguments) on a left click or a submit while interactable.");

    // Text enters by two routes with different checks. Typed characters meet contentType, then
    // onValidateInput, and the limit; text set by a script meets only the limit, so a script can
    // put letters in an IntegerNumber field. The limit counts code points, so "é" uses one place
    // though it takes two bytes. In the example "Adventurer" is cut to "Adven" and reported as
    // change 1, SetTextWithoutNotify updates the label but leaves the count at 1, and nil clears
    // the text as change 2. The last assert gets "" for a dropped space because the stored
    // validator turns nil into an empty string.
    r.Class<InputField>("Engine.InputField")
        .Summary(
            "A one-line text field: while it has the focus typed text goes in, cut to characterLimit and "
            "filtered by contentType and onValidateInput.")
        .Note("text",
              "The text; setting it cuts it to characterLimit, shows it in textComponent and runs "
              "onValueChanged when it changed (contentType filters typing only); nil clears it.")
        .Note("SetTextWithoutNotify", "Sets the text as the text property does, without onValueChanged.",
              P{"text"})
        .Note("characterLimit",
              "The most characters (UTF-8 code points) the text may hold, 0 (default) for no limit; a "
              "negative value is 0, and setting it cuts the text at once.")
        .Note("contentType",
              "What typing may add: Standard (default; any printable character), IntegerNumber (digits and "
              "a leading minus), DecimalNumber (also one point), Alphanumeric (ASCII letters and digits).")
        .Note("textComponent", "The Text that shows the field's text; it is kept in step with it.")
        .Note("placeholder", "A graphic switched on when the text becomes empty and off when it gets some.")
        .Note("onValueChanged",
              "Runs its listeners with the new text whenever the text changes, by typing or by the text "
              "property.")
        .Note("onEndEdit",
              "Runs its listeners with the text when the field loses the focus (deactivated, deselected or "
              "submitted).")
        .Note("onValidateInput",
              "A function(text, charIndex, addedChar) called for each typed character contentType lets "
              "through, with the text before it; it returns the text to insert, nil or \"\" to drop it.")
        .Note("isFocused", "Whether the field has the focus, so typed text goes in.")
        .Note("ActivateInputField",
              "Gives the field the focus and makes it the event system's selected object, so typed text goes "
              "in; nothing while it is not interactable.")
        .Note("DeactivateInputField", "Takes the focus away and runs onEndEdit; nothing when it has none.")
        .Example(R"(local E = CS.Engine
local go = E.GameObject("Name")
local field = go:AddComponent(E.InputField)
local label = go:AddComponent(E.Text)
field.textComponent = label
field.characterLimit = 5
local changes = {}
field.onValueChanged:AddListener(function(s) changes[#changes + 1] = s end)
field.text = "Adventurer"  -- cut to the limit
assert(field.text == "Adven" and label.text == "Adven" and changes[1] == "Adven")
field:SetTextWithoutNotify("Bo")
assert(label.text == "Bo" and #changes == 1)
field.text = nil  -- clears
assert(field.text == "" and #changes == 2)
-- a validator returns what to insert for each typed character; nil drops it
field.onValidateInput = function(text, index, ch) if ch ~= " " then return ch:upper() end end
assert(field.onValidateInput("Bo", 2, "x") == "X" and field.onValidateInput("Bo", 2, " ") == ""))");

    // Positions are shares of the hidden length, not of the content. With content 300 high in a
    // viewport of 100, 200 units can scroll: y 1 shows the top, 0 the bottom, and 0.5 is 100 units
    // from either end. The vertical axis thus runs upward, so a list starts at 1. A script that
    // moves the content itself is noticed only after the frame's updates, so its onValueChanged
    // comes later than the assignment. Elastic and Clamped limit the content in the same way here,
    // as there is no spring back.
    r.Class<ScrollRect>("Engine.ScrollRect")
        .Summary(
            "A scroll view: drags and the wheel move its content inside its viewport, and onValueChanged "
            "reports every move, whoever made it.")
        .Note("content", "The RectTransform that moves; nil, nothing scrolls.")
        .Note("viewport", "The visible area; nil (default) uses the scroll view's own rectangle.")
        .Note("horizontal",
              "Whether drags and the wheel move the content sideways (default true); the position setters "
              "move it either way.")
        .Note("vertical",
              "Whether drags and the wheel move the content up and down (default true); the position setters "
              "move it either way.")
        .Note("movementType",
              "MovementType.Unrestricted lets the content go anywhere; Elastic (default) and Clamped keep "
              "the viewport inside the content (a smaller content inside the viewport), Elastic without a "
              "spring back.")
        .Note("scrollSensitivity",
              "How far one wheel step moves the content, in its parent's units (default 1).")
        .Note("onValueChanged",
              "Runs its listeners with normalizedPosition after the content moved: by drag, wheel, the "
              "position setters, or a script moving the content (seen after the frame's updates).")
        .Note("normalizedPosition",
              "The position 0..1 per axis: x 0 puts the content's left edge at the viewport's, y 0 the "
              "bottom edges together, 1 the other edges; an axis where the content fits reads 0 or 1 and "
              "does not move; setting it moves the content, kept in range unless Unrestricted.")
        .Note("horizontalNormalizedPosition", "The x of normalizedPosition; setting it moves only along x.")
        .Note("verticalNormalizedPosition",
              "The y of normalizedPosition (1 at the top); setting it moves only along y.")
        .Note("isDragging", "Whether a left-button drag is moving the content now.")
        .Note("StopMovement", "Does nothing: the content has no inertia here, it stops when the drag ends.");
}

}  // namespace

// RegisterUi calls this after its own three steps, when the classes exist with their members. The
// three helpers work on separate classes, so none depends on text added by another. Enums get no
// entries of their own: their values are explained in the note of the member or method that takes
// them, such as renderMode or movementType. A new enum value therefore needs its name in the table
// beside the registration and a mention in that note.
void NoteUi(binding::Registry& r) {
    NoteLayout(r);
    NoteGraphics(r);
    NoteControls(r);
}

}  // namespace mrv::lua_engine
