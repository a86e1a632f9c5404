// The built-in UI types the scripts use: rectangles, canvases, texts, images, buttons, input fields and
// scroll views. Every one can be added with go:AddComponent(CS.Engine.X).
#include <functional>
#include <optional>
#include <string>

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
#include "engine_lua/lua_engine_parts.h"
#include "engine_lua/lua_engine_ui_notes.h"

namespace mrv::lua_engine {

namespace {

using namespace engine;

constexpr binding::EnumName<RectTransform::Axis> kAxisNames[] = {
    {"Horizontal", RectTransform::Axis::Horizontal}, {"Vertical", RectTransform::Axis::Vertical}};
// SetInsetAndSizeFromParentEdge takes one of these. The Lua example in the notes reaches the first
// as E.RectTransform.Edge.Left, so renaming a string here breaks that example and any script using
// the old name.
constexpr binding::EnumName<RectTransform::Edge> kEdgeNames[] = {{"Left", RectTransform::Edge::Left},
                                                                 {"Right", RectTransform::Edge::Right},
                                                                 {"Top", RectTransform::Edge::Top},
                                                                 {"Bottom", RectTransform::Edge::Bottom}};
// Nine names, three rows (Upper, Middle, Lower) by three columns (Left, Center, Right). A new pair
// has to keep row and column the same on both sides.
constexpr binding::EnumName<TextAnchor> kAnchorNames[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
// By the notes for Image, only Filled changes what is drawn; the other three look the same but
// stay separate values, so a script reads back the one it set.
constexpr binding::EnumName<Image::Type> kImageTypeNames[] = {{"Simple", Image::Type::Simple},
                                                              {"Sliced", Image::Type::Sliced},
                                                              {"Tiled", Image::Type::Tiled},
                                                              {"Filled", Image::Type::Filled}};
// These choose what typing may add. Text set from a script does not pass through this filter, by
// the note on InputField's text.
constexpr binding::EnumName<InputField::ContentType> kContentTypeNames[] = {
    {"Standard", InputField::ContentType::Standard},
    {"IntegerNumber", InputField::ContentType::IntegerNumber},
    {"DecimalNumber", InputField::ContentType::DecimalNumber},
    {"Alphanumeric", InputField::ContentType::Alphanumeric}};
constexpr binding::EnumName<RenderMode> kRenderModeNames[] = {
    {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
    {"WorldSpace", RenderMode::WorldSpace}};
constexpr binding::EnumName<CanvasScaler::ScaleMode> kScaleModeNames[] = {
    {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
    {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}};
constexpr binding::EnumName<CanvasScaler::ScreenMatchMode> kMatchModeNames[] = {
    {"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
    {"Expand", CanvasScaler::ScreenMatchMode::Expand},
    {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}};
constexpr binding::EnumName<ScrollRect::MovementType> kMovementNames[] = {
    {"Unrestricted", ScrollRect::MovementType::Unrestricted},
    {"Elastic", ScrollRect::MovementType::Elastic},
    {"Clamped", ScrollRect::MovementType::Clamped}};

// Binds the rectangle and canvas types. Property names a getter and optionally a setter; with a
// getter alone, as for rect and worldRect, there is no setter for a script to reach. Field names a
// data member directly, so a value that needs work on change must go through Property instead, as
// the anchors do.
void RegisterLayout(binding::Registry& r) {
    r.Class<RectTransform>("Engine.RectTransform")
        .Base<Component>()
        .Creatable()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        .Property("rect", &RectTransform::rect)
        .Property("worldRect", &RectTransform::worldRect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge)
        .Method("GetWorldCorners",
                [](const RectTransform& t) {
                    // The named local keeps one result alive, so begin() and end() belong to the
                    // same object while the vector is filled.
                    auto c = t.GetWorldCorners();
                    // The vector reaches Lua as a table counted from 1: element 0 here, the
                    // bottom-left corner, is corners[1] in a script, and the top-right one is
                    // corners[3].
                    return std::vector<Vector3>(c.begin(), c.end());
                })
        .Method("GetLocalCorners", [](const RectTransform& t) {
            auto c = t.GetLocalCorners();
            // Same shape and order as GetWorldCorners, but relative to the pivot. A 200 by 80
            // rectangle with a centred pivot gives (-100, -40), (-100, 40), (100, 40), (100, -40).
            return std::vector<Vector3>(c.begin(), c.end());
        });
    // The dotted name puts the enum under its class for scripts, as in
    // E.RectTransform.Axis.Horizontal.
    r.Enum<RectTransform::Axis>("Engine.RectTransform.Axis", kAxisNames);
    r.Enum<RectTransform::Edge>("Engine.RectTransform.Edge", kEdgeNames);

    // Not nested under Canvas, since RenderMode is a type of its own in C++ too; scripts write
    // E.RenderMode.WorldSpace.
    r.Enum<RenderMode>("Engine.RenderMode", kRenderModeNames);
    // scaleFactor has only a getter here because it is a result of layout; the factor a script may
    // set is the field of the same name on CanvasScaler. ForceUpdateCanvases is registered as
    // Static, so it is called on the class and not on one canvas.
    r.Class<Canvas>("Engine.Canvas")
        .Base<Behaviour>()
        .Creatable()
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Property("scaleFactor", &Canvas::scaleFactor)
        .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
    // All six members are plain fields, so nothing in this registration checks a value as it is
    // assigned. A scaleFactor of 0 is accepted and, by its note, only replaced by 1 when the
    // canvas is laid out.
    r.Class<CanvasScaler>("Engine.CanvasScaler")
        .Base<Behaviour>()
        .Creatable()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    r.Enum<CanvasScaler::ScaleMode>("Engine.CanvasScaler.ScaleMode", kScaleModeNames);
    r.Enum<CanvasScaler::ScreenMatchMode>("Engine.CanvasScaler.ScreenMatchMode", kMatchModeNames);
}

// Graphic is registered first and without Creatable(), as the shared base; Text and Image name it
// as Base and are the ones marked Creatable().
void RegisterGraphics(binding::Registry& r) {
    r.Class<Graphic>("Engine.Graphic")
        .Base<Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty);
    // The text setter takes an optional string so that nil from a script is a valid value:
    // value_or turns it into "", which clears the text. The getter returns the text directly, so a
    // cleared text reads as "" and not nil.
    r.Class<Text>("Engine.Text")
        .Base<Graphic>()
        .Creatable()
        .Property("text", &Text::text,
                  [](Text& t, const std::optional<std::string>& s) { t.SetText(s.value_or("")); })
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText)
        .Property("preferredWidth", &Text::preferredWidth)
        .Property("preferredHeight", &Text::preferredHeight);
    r.Enum<TextAnchor>("Engine.TextAnchor", kAnchorNames);
    // type and fillAmount are separate fields with no setter to link them: a script making a
    // progress bar must set type to Filled itself, as changing fillAmount does not do it.
    r.Class<Image>("Engine.Image")
        .Base<Graphic>()
        .Creatable()
        .Field("type", &Image::type)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
    r.Enum<Image::Type>("Engine.Image.Type", kImageTypeNames);
}

using ValidateFn = std::function<std::optional<std::string>(const std::string& text, int charIndex,
                                                            const std::string& added)>;

// Binds the interactive types. Button and InputField build on Selectable and so share interactable
// and Select; ScrollRect is based on Behaviour and has neither.
void RegisterControls(binding::Registry& r) {
    r.Class<Selectable>("Engine.Selectable")
        .Base<Behaviour>()
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Method("IsInteractable", &Selectable::IsInteractable)
        .Method("Select", &Selectable::Select);
    // The summary for Button is given here, while its onClick note is in NoteControls; a change to
    // click behaviour may need both texts updated.
    r.Class<Button>("Engine.Button")
        .Base<Selectable>()
        .Creatable()
        .Summary("Calls its onClick listeners when clicked while interactable.")
        .Event("onClick", &Button::onClick);
    // Script values that need converting go through lambdas, the rest bind straight to members.
    // The caret members carry their notes at the end of this chain, and the other members have
    // theirs in NoteControls.
    r.Class<InputField>("Engine.InputField")
        .Base<Selectable>()
        .Creatable()
        .Property("text", &InputField::text,
                  [](InputField& f, const std::optional<std::string>& s) { f.SetText(s.value_or("")); })
        .Method("SetTextWithoutNotify",
                [](InputField& f, const std::optional<std::string>& s) {
                    // nil clears here just as it does for the text property, so the two ways of
                    // setting differ only in whether onValueChanged runs.
                    f.SetTextWithoutNotify(s.value_or(""));
                })
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Event("onValueChanged", &InputField::onValueChanged)
        .Event("onEndEdit", &InputField::onEndEdit)
        .Property(
            "onValidateInput", [](const InputField& f) { return f.onValidateInput; },
            [](InputField& f, const ValidateFn& fn) {
                // A Lua validator drops a character by returning nothing.
                if (!fn) return void(f.onValidateInput = nullptr);
                // fn is captured by value because the reference ends with the setter call while
                // the field keeps the callback. The empty case is handled before this point: a
                // wrapper round an empty std::function would itself look set, and calling it would
                // throw std::bad_function_call.
                f.onValidateInput = [fn](const std::string& t, int i, const std::string& ch) {
                    // The field's callback must return a string, so nil becomes "". Reading
                    // onValidateInput back yields this wrapper, which is why a validator that
                    // drops a space returns "" and not nil when a script calls it through the
                    // field.
                    return fn(t, i, ch).value_or("");
                };
            })
        .Property("isFocused", &InputField::isFocused)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("caretColor", &InputField::caretColor)
        .Property("caretVisible", &InputField::caretVisible)
        .Note("caretBlinkRate",
              "Blinks of the caret per second while the field has the focus; 0 keeps it on.")
        .Note("caretWidth", "Width of the caret in pixels.")
        .Note("caretColor", "Colour of the caret.")
        .Note("caretVisible", "Whether the caret shows now: focused and in the lit half of its blink.");
    r.Enum<InputField::ContentType>("Engine.InputField.ContentType", kContentTypeNames);
    // horizontal and vertical are switches, while horizontalNormalizedPosition and
    // verticalNormalizedPosition are the positions along those axes. The positions have setters
    // because assigning one has to move the content.
    r.Class<ScrollRect>("Engine.ScrollRect")
        .Base<Behaviour>()
        .Creatable()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Event("onValueChanged", &ScrollRect::onValueChanged)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition)
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        .Property("isDragging", &ScrollRect::isDragging)
        .Method("StopMovement", &ScrollRect::StopMovement);
    r.Enum<ScrollRect::MovementType>("Engine.ScrollRect.MovementType", kMovementNames);
}

}  // namespace

// Registers the types first and adds their documentation last, since NoteUi opens the same classes
// again by C++ type and script name. Within each step a base such as Graphic or Selectable comes
// before the classes built on it.
void RegisterUi(binding::Registry& r) {
    RegisterLayout(r);
    RegisterGraphics(r);
    RegisterControls(r);
    NoteUi(r);
}

}  // namespace mrv::lua_engine
