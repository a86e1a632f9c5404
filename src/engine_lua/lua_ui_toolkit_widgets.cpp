// CS.UI widgets: shapes, pictures, image loaders, movie clips, texts and text entries, holders of scene
// objects, labels, buttons, progress bars, sliders, drop-downs and context menus.
#include "engine_lua/lua_ui_toolkit_parts.h"
#include "kit/ui_toolkit/drop_down.h"
#include "kit/ui_toolkit/frame_clip.h"
#include "kit/ui_toolkit/game_object_holder.h"
#include "kit/ui_toolkit/list_view.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/object_factory.h"
#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/page_controller.h"
#include "kit/ui_toolkit/progress_bar.h"
#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/text_view.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/tween.h"

namespace mrv::lua_engine {

using namespace kit::ui;
using P = std::vector<std::string>;

namespace {

// Shared by TextStyle.align and ImageLoader.align. As in the tables that follow, the strings are
// the names scripts use and the rows are kept by hand, so a new enumerator needs a row before
// scripts can name it.
constexpr binding::EnumName<AlignType> kAlignNames[] = {
    {"Left", AlignType::Left}, {"Center", AlignType::Center}, {"Right", AlignType::Right}};
// Shared in the same way by the verticalAlign members of TextStyle and ImageLoader. The middle
// value is named Middle here but Center in the horizontal table, so the two sets of names cannot
// be swapped.
constexpr binding::EnumName<VertAlignType> kVertNames[] = {
    {"Top", VertAlignType::Top}, {"Middle", VertAlignType::Middle}, {"Bottom", VertAlignType::Bottom}};
// There is no value for width alone: a text follows its content in both directions, in height, or
// not at all.
constexpr binding::EnumName<AutoSizeType> kAutoNames[] = {
    {"None", AutoSizeType::None}, {"Both", AutoSizeType::Both}, {"Height", AutoSizeType::Height}};
// These values decide what a click does to a button's selected state.
constexpr binding::EnumName<ButtonMode> kModeNames[] = {
    {"Common", ButtonMode::Common}, {"Check", ButtonMode::Check}, {"Radio", ButtonMode::Radio}};
// The C++ enum is nested in Shape, but scripts see it flat as UI.ShapeKind.
constexpr binding::EnumName<Shape::Kind> kShapeNames[] = {
    {"Empty", Shape::Kind::Empty}, {"Rect", Shape::Kind::Rect}, {"Ellipse", Shape::Kind::Ellipse}};
// Describes how a partly filled Picture grows. It is registered as UI.FillMethod and is a
// different enum from the loader's FillType below, although both have a None.
constexpr binding::EnumName<Picture::Fill> kFillNames[] = {{"None", Picture::Fill::None},
                                                           {"Horizontal", Picture::Fill::Horizontal},
                                                           {"Vertical", Picture::Fill::Vertical},
                                                           {"Radial", Picture::Fill::Radial}};
// Describes how a loaded image is fitted into its loader, and reaches scripts as UI.LoaderFill.
constexpr binding::EnumName<FillType> kLoaderFillNames[] = {{"None", FillType::None},
                                                            {"Scale", FillType::Scale},
                                                            {"ScaleMatchHeight", FillType::ScaleMatchHeight},
                                                            {"ScaleMatchWidth", FillType::ScaleMatchWidth},
                                                            {"ScaleFree", FillType::ScaleFree},
                                                            {"ScaleNoBorder", FillType::ScaleNoBorder}};

// Textures reach scripts by package address: "ui://Package/Item".
std::string UrlOf(const std::shared_ptr<TextureObject>& t) {
    // No texture gives an empty address, so reading the url of a blank Picture works without a
    // check by the caller.
    if (!t) return {};
    // The address is not read from the texture; it is found by searching the items of all
    // packages. The comparison is between shared pointers, so the very same object must be found,
    // and a texture with equal pixels does not count. When two items share one object, the first
    // in the order of the name lists wins. An item "coin" in package "Shop" gives the prefix
    // followed by "Shop/coin". The cost grows with the number of items, so reading addresses in a
    // tight loop is slow.
    for (auto& pn : Package::PackageNames())
        if (auto p = Package::GetByName(pn))
            for (auto& item : p->ItemNames())
                if (p->GetItemTexture(item) == t) return Package::kUrlPrefix + pn + "/" + item;
    // A texture that no package lists has no address. This can happen while a widget still holds a
    // texture whose package was removed, so an empty url does not prove that nothing is shown;
    // hasTexture answers that.
    return {};
}

// Shape.Kind, Fill and FillType go in just before the class that uses them. AlignType and
// VertAlignType are different: ImageLoader already uses them here, but they are registered later,
// in RegisterTexts.
void RegisterDrawn(binding::Registry& r) {
    r.Enum<Shape::Kind>("UI.ShapeKind", kShapeNames);
    // There are two ways to the fill colour: fillColor writes the member directly, while color
    // goes through SetColor. DrawRect sets outline and fill together, whereas DrawEllipse has no
    // outline arguments.
    r.Class<Shape>("UI.Shape")
        .Summary("A filled rectangle or ellipse with an outline.")
        .Base<UIObject>()
        .Constructor<>()
        .Field("kind", &Shape::kind)
        .Field("lineSize", &Shape::lineSize)
        .Field("lineColor", &Shape::lineColor)
        .Field("fillColor", &Shape::fillColor)
        .Property("color", &Shape::color, &Shape::SetColor)
        .Method("DrawRect", &Shape::DrawRect)
        .Method("DrawEllipse", &Shape::DrawEllipse)
        .Method("Clear", &Shape::Clear)
        .Note("kind", "Empty, Rect or Ellipse.")
        .Note("lineSize", "Outline width.")
        .Note("lineColor", "Outline colour.")
        .Note("fillColor", "Fill colour.")
        .Note("color", "The fill colour.")
        .Note("DrawRect", "A rectangle of that size, outline and fill.",
              P{"w", "h", "lineSize", "lineColor", "fillColor"})
        .Note("DrawEllipse", "An ellipse of that size and fill (touches only inside it).",
              P{"w", "h", "fillColor"})
        .Note("Clear", "Draws nothing.");

    r.Enum<Picture::Fill>("UI.FillMethod", kFillNames);
    // The url property is a view over the texture pointer, as no address is bound to the picture
    // itself. Writing looks the texture up and stores the result, so an unknown address clears the
    // picture and reads back as empty. The setter touches nothing but the texture; a script that
    // wants the matching size calls SetNativeSize afterwards.
    r.Class<Picture>("UI.Picture")
        .Summary("A texture of a package, tinted, optionally filled partly.")
        .Base<UIObject>()
        .Constructor<>()
        .Property(
            "url", [](const Picture& p) { return UrlOf(p.texture); },
            [](Picture& p, const std::string& u) { p.texture = Package::GetTextureByURL(u); })
        .Property("hasTexture", [](const Picture& p) { return p.texture != nullptr; })
        .Field("color", &Picture::color)
        .Field("fillMethod", &Picture::fillMethod)
        .Field("fillAmount", &Picture::fillAmount)
        .Field("flipX", &Picture::flipX)
        .Field("flipY", &Picture::flipY)
        .Method("SetNativeSize", &Picture::SetNativeSize)
        .Note("url", "The package address of its texture (unknown: none).")
        .Note("hasTexture", "True when it shows a texture.")
        .Note("color", "Tint.")
        .Note("fillMethod", "How a partial fill grows.")
        .Note("fillAmount", "Filled share 0..1.")
        .Note("flipX", "Mirrored left to right.")
        .Note("flipY", "Mirrored top to bottom.")
        .Note("SetNativeSize", "Sizes it to its texture.");

    r.Enum<FillType>("UI.LoaderFill", kLoaderFillNames);
    // Made through ObjectFactory and not by a plain constructor, so the factory decides which kind
    // of Loader a script receives, and a loader extension can take part. The loader keeps its two
    // alignments as integers, so the properties cast to the enum on reading and back on writing,
    // and scripts see the same alignment names as for texts.
    r.Class<Loader>("UI.ImageLoader")
        .Summary(
            "Shows the image at an address: a package item, or an external one the loader extension fetches.")
        .Base<UIObject>()
        .Factory([] { return ObjectFactory::NewLoader(); })
        .Property("url", &Loader::url, &Loader::SetUrl)
        .Field("fill", &Loader::fill)
        .Field("showErrorSign", &Loader::showErrorSign)
        .Property(
            "align", [](const Loader& l) { return static_cast<AlignType>(l.align); },
            [](Loader& l, AlignType a) { l.align = static_cast<int>(a); })
        .Property(
            "verticalAlign", [](const Loader& l) { return static_cast<VertAlignType>(l.verticalAlign); },
            [](Loader& l, VertAlignType a) { l.verticalAlign = static_cast<int>(a); })
        .Property("contentRect", &Loader::contentRect)
        .Property("errorSignShown", &Loader::errorSignShown)
        .Property("hasTexture", [](const Loader& l) { return l.texture() != nullptr; })
        .Note("url", "The address; changing it loads the new image.")
        .Note("fill", "How the image fills the loader.")
        .Note("showErrorSign", "Show the error sign where loading fails.")
        .Note("align", "Horizontal place of an image that does not fill the loader.")
        .Note("verticalAlign", "Vertical place of an image that does not fill the loader.")
        .Note("contentRect", "The image's rectangle inside the loader by fill and alignment.")
        .Note("errorSignShown", "True while the error sign is shown.")
        .Note("hasTexture", "True when an image is shown.");

    // Scripts see the frames as a list of addresses, while the clip holds the textures. The getter
    // builds a new list on each read, so changing an entry of that list leaves the clip alone
    // until the list is assigned back.
    r.Class<FrameClip>("UI.FrameClip")
        .Summary("A movie clip: frames on the game clock.")
        .Base<UIObject>()
        .Constructor<>()
        .Property(
            "frames",
            [](const FrameClip& c) {
                std::vector<std::string> out;
                // A frame whose texture has no address still adds an empty string, so positions in
                // the list match frame numbers.
                for (auto& f : c.frames) out.push_back(UrlOf(f));
                return out;
            },
            [](FrameClip& c, const std::vector<std::string>& urls) {
                // The assigned list replaces the old frames and does not extend them.
                c.frames.clear();
                // Addresses that give no texture are left out, so later frames move up. With three
                // addresses of which the second is unknown, the clip has two frames and the third
                // address becomes frame 1. A script that relies on frame numbers should compare
                // frameCount with the length of its list.
                for (auto& u : urls)
                    if (auto t = Package::GetTextureByURL(u)) c.frames.push_back(t);
                // Sets the current number again now that the list behind it has changed, so that
                // SetFrame sees it against the new frames. Done before the loop above, it would
                // work on an empty list.
                c.SetFrame(c.frame());
            })
        .Property("frameCount", &FrameClip::frameCount)
        .Property("frame", &FrameClip::frame, &FrameClip::SetFrame)
        .Property("playing", &FrameClip::playing, &FrameClip::SetPlaying)
        .Field("interval", &FrameClip::interval)
        .Field("timeScale", &FrameClip::timeScale)
        .Field("swing", &FrameClip::swing)
        .Method("SetPlaySettings",
                [](FrameClip& c, std::optional<int> s, std::optional<int> e, std::optional<int> t,
                   std::optional<int> at) {
                    // With no arguments this plays the whole clip without end: first 0, last -1,
                    // times 0 and endAt -1. A call with 2 and 5 becomes (2, 5, 0, -1), which
                    // repeats frames 2 to 5 until something else stops it, so onPlayEnd needs a
                    // times above 0.
                    c.SetPlaySettings(s.value_or(0), e.value_or(-1), t.value_or(0), at.value_or(-1));
                })
        .Method("Advance", &FrameClip::Advance)
        .Note("frames", "The frames as package addresses.")
        .Note("frameCount", "Number of frames.")
        .Note("frame", "The frame shown.")
        .Note("playing", "Whether it moves on with the game clock.")
        .Note("interval", "Seconds per frame.")
        .Note("timeScale", "Speed factor.")
        .Note("swing", "Plays back and forth.")
        .Note("SetPlaySettings",
              "Plays first..last (-1: the last frame) times times (0: forever), then rests on endAt and "
              "fires onPlayEnd.",
              P{"first", "last", "times", "endAt"})
        .Note("Advance", "Moves on by dt seconds.", P{"dt"});

    // The property setter and the SetWrapTarget method are the same function, so both forms
    // replace the held object alike. A holder has one target at a time.
    r.Class<GameObjectHolder>("UI.GameObjectHolder")
        .Summary("Holds an engine scene object inside the toolkit's tree, drawn where the holder is.")
        .Base<UIObject>()
        .Constructor<>()
        .Property("wrapTarget", &GameObjectHolder::wrapTarget, &GameObjectHolder::SetWrapTarget)
        .Method("SetWrapTarget", &GameObjectHolder::SetWrapTarget)
        .Note("wrapTarget", "The held scene object.")
        .Note("SetWrapTarget", "Holds a scene object (the previous one is let go).", P{"go"});
}

// The enums come before TextStyle, which has fields of two of them. TextView follows, and then
// RichTextView and TextEntry, which name it as their base.
void RegisterTexts(binding::Registry& r) {
    r.Enum<AlignType>("UI.AlignType", kAlignNames);
    r.Enum<VertAlignType>("UI.VertAlignType", kVertNames);
    r.Enum<AutoSizeType>("UI.AutoSizeType", kAutoNames);
    // Registered with Value and not Class, as a style is plain data without identity. Changing a
    // style that was read from a view does not restyle the view; the script assigns it back to
    // textFormat.
    r.Value<TextStyle>("UI.TextStyle")
        .Summary("Font, size, colour and alignment of a text.")
        .Constructor<>()
        .Field("font", &TextStyle::font)
        .Field("size", &TextStyle::size)
        .Field("color", &TextStyle::color)
        .Field("align", &TextStyle::align)
        .Field("verticalAlign", &TextStyle::verticalAlign)
        .Field("bold", &TextStyle::bold)
        .Field("italic", &TextStyle::italic)
        .Field("underline", &TextStyle::underline)
        .Field("lineSpacing", &TextStyle::lineSpacing)
        .Note("font", "Font name (empty: the default font).")
        .Note("size", "Font size in pixels.")
        .Note("color", "Text colour.")
        .Note("align", "Horizontal alignment.")
        .Note("verticalAlign", "Vertical alignment.")
        .Note("bold", "Bold.")
        .Note("italic", "Italic.")
        .Note("underline", "Underlined.")
        .Note("lineSpacing", "Pixels between lines.");

    // Style and autoSize go through setters, while displayText, textWidth and textHeight are
    // results a script can only read. The color property is a shortcut into the style, so a script
    // can recolour a text without fetching and assigning the whole format.
    r.Class<TextView>("UI.TextView")
        .Summary("A text field in one style, sized to its text unless told otherwise.")
        .Base<UIObject>()
        .Constructor<>()
        .Property("textFormat", &TextView::textFormat, &TextView::SetTextFormat)
        .Property("autoSize", &TextView::autoSize, &TextView::SetAutoSize)
        .Field("singleLine", &TextView::singleLine)
        .Property("displayText", &TextView::displayText)
        .Property("textWidth", &TextView::textWidth)
        .Property("textHeight", &TextView::textHeight)
        .Property(
            "color", [](const TextView& t) { return t.textFormat().color; },
            [](TextView& t, engine::Color c) {
                // Starts from a copy of the current style, so font, size, alignment and the rest
                // survive the change of colour.
                TextStyle f = t.textFormat();
                f.color = c;
                // Changing the copy has no effect on the view by itself. Going through
                // SetTextFormat makes a new colour take the same path as a whole new style.
                t.SetTextFormat(f);
            })
        .Note("textFormat", "Its style (a copy: set it back after changing).")
        .Note("autoSize", "None, Both (width and height follow the text) or Height.")
        .Note("singleLine", "One line only.")
        .Note("displayText", "What is drawn.")
        .Note("textWidth", "Width of the text.")
        .Note("textHeight", "Height of the text.")
        .Note("color", "The text colour.");

    // The number of links comes from the links the view holds, not from a separate counter. It is
    // cast to int to match the signed index that GetLinkURL takes.
    r.Class<RichTextView>("UI.RichTextView")
        .Summary("A text with [b], [i], [u], [color=#rrggbb], [size=n] and [url=...] marks.")
        .Base<TextView>()
        .Constructor<>()
        .Property("linkCount", [](const RichTextView& t) { return static_cast<int>(t.links().size()); })
        .Method("GetLinkURL",
                [](const RichTextView& t, int i) {
                    // Both ends are tested before the list is touched, since indexing a vector out
                    // of range is undefined. With two links, 0 and 1 give their addresses, while
                    // -1 and 2 give an empty string. The cast keeps the comparison between signed
                    // numbers.
                    return i >= 0 && i < static_cast<int>(t.links().size()) ? t.links()[i].url
                                                                            : std::string();
                })
        .Method("ClickLink", &RichTextView::ClickLink)
        .Note("linkCount", "Number of [url] links.")
        .Note("GetLinkURL", "The address of link index.", P{"index"})
        .Note("ClickLink", "Acts as a click on link index: onClickLink with the address as event text.",
              P{"index"});

    // The limits are plain fields, so writing maxLength or restrict runs no code and does not trim
    // text that is already there; by their notes they apply to typing. InsertText, DeleteBackward
    // and Submit let a script act as the keyboard would, events included.
    r.Class<TextEntry>("UI.TextEntry")
        .Summary(
            "A text input: length limit, allowed characters, password mode, prompt, onChanged and onSubmit.")
        .Base<TextView>()
        .Constructor<>()
        .Field("maxLength", &TextEntry::maxLength)
        .Field("restrict", &TextEntry::restrict)
        .Field("password", &TextEntry::password)
        .Field("editable", &TextEntry::editable)
        .Field("promptText", &TextEntry::promptText)
        .Property("focused", &TextEntry::focused)
        .Method("InsertText", &TextEntry::InsertText)
        .Method("DeleteBackward", &TextEntry::DeleteBackward)
        .Method("Submit", &TextEntry::Submit)
        .Method("SetFocus", &TextEntry::SetFocus)
        .Note("maxLength", "Most characters typing may reach (0: no limit).")
        .Note("restrict", "Characters typing may add, as a bracket class (\"0-9\", \"^ \"); empty: any.")
        .Note("password", "Shows one * per character.")
        .Note("editable", "False: typing changes nothing.")
        .Note("promptText", "Shown while the text is empty.")
        .Note("focused", "True while it has the focus.")
        .Note("InsertText", "Types text (filtered and limited); onChanged when it changed.", P{"text"})
        .Note("DeleteBackward", "Deletes the last character; onChanged.")
        .Note("Submit", "The enter key: onSubmit with the text.")
        .Note("SetFocus", "Takes or gives up the focus (onFocusIn/onFocusOut).", P{"on"});
}

// Bases go in before what builds on them: Label before Button and DropDown, and ProgressBar before
// Slider. Label and ProgressBar themselves build on Panel, which RegisterUiToolkitPanels
// registers.
void RegisterControls(binding::Registry& r) {
    // The title property is bound to the C++ pair text and SetText. By their notes, titleObject
    // and iconObject make the child when it is missing, so merely reading one can add a child to
    // the label.
    r.Class<Label>("UI.Label")
        .Summary("A title and an icon (children \"title\" and \"icon\").")
        .Base<Panel>()
        .Constructor<>()
        .Property("title", &Label::text, &Label::SetText)
        .Property("titleObject", &Label::titleObject)
        .Property("iconObject", &Label::iconObject)
        .Note("title", "The title text.")
        .Note("titleObject", "The title text child, made when missing.")
        .Note("iconObject", "The icon loader child, made when missing.");

    r.Enum<ButtonMode>("UI.ButtonMode", kModeNames);
    // The button holds its related controller through a weak pointer. Reading locks it, so a
    // script gets nil once the controller is gone, and assigning does not keep the controller
    // alive. A strong pointer here could close a ring of owners when the button sits in the panel
    // that owns the controller. The link needs both relatedController and relatedPage to be set
    // before a click can select a page.
    r.Class<Button>("UI.Button")
        .Summary("A label that reacts to touches; check and radio buttons keep a selected state.")
        .Base<Label>()
        .Constructor<>()
        .Field("mode", &Button::mode)
        .Field("changeStateOnClick", &Button::changeStateOnClick)
        .Property("selected", &Button::selected, &Button::SetSelected)
        .Property("down", &Button::down)
        .Property(
            "relatedController", [](const Button& b) { return b.relatedController.lock(); },
            [](Button& b, const std::shared_ptr<PageController>& c) { b.relatedController = c; })
        .Field("relatedPage", &Button::relatedPage)
        .Method("FireClick", &Button::FireClick)
        .Note("mode", "Common, Check (a click toggles) or Radio (a click selects).")
        .Note("changeStateOnClick", "False: clicks leave the selected state alone.")
        .Note("selected", "The selected state (setting it fires no event).")
        .Note("down", "True while a touch holds it.")
        .Note("relatedController", "A controller whose relatedPage a click selects.")
        .Note("relatedPage", "The page a click selects on relatedController.")
        .Note("FireClick", "Acts as if clicked.");

    // The three numbers have setters, while percent is derived from them: with min 10, max 60 and
    // value 35 it is 25 out of 50, or 0.5. Assigning value ends a running TweenValue, so a script
    // that wants the animation to finish must not write value meanwhile.
    r.Class<ProgressBar>("UI.ProgressBar")
        .Summary("A bar as wide as the value's share of min..max.")
        .Base<Panel>()
        .Constructor<>()
        .Property("min", &ProgressBar::min, &ProgressBar::SetMin)
        .Property("max", &ProgressBar::max, &ProgressBar::SetMax)
        .Property("value", &ProgressBar::value, &ProgressBar::SetValue)
        .Property("percent", &ProgressBar::percent)
        .Property("barObject", &ProgressBar::barObject)
        .Method("TweenValue", &ProgressBar::TweenValue)
        .Note("min", "The lowest value.")
        .Note("max", "The highest value.")
        .Note("value", "The value (stops a running TweenValue).")
        .Note("percent", "The value's share of min..max, 0..1.")
        .Note("barObject", "The bar child, made when missing.")
        .Note("TweenValue", "Moves the value there over duration seconds; returns the tweener.",
              P{"value", "duration"});

    // Range, value and bar come from ProgressBar, and the two fields here shape what a touch does.
    // On a range of 0 to 10, a touch that lands on 3.6 gives 4 when wholeNumbers is set.
    r.Class<Slider>("UI.Slider")
        .Summary("A bar whose value follows a drag along it; onChanged on every change by touch.")
        .Base<ProgressBar>()
        .Constructor<>()
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("changeOnClick", &Slider::changeOnClick)
        .Note("wholeNumbers", "Values are rounded to whole numbers.")
        .Note("changeOnClick", "False: touches do not change the value.");

    // The items and values lists belong together by position: with items "Low" and "High" and
    // values "a" and "b", setting value to "b" selects index 1. Both are plain fields, so changing
    // them runs no code, and the title stays as it was until Refresh. A script that reads
    // dropdownList has to allow for nil before the first Open.
    r.Class<DropDown>("UI.DropDown")
        .Summary("A combo box: items and values, a selected index; a click opens a popup list.")
        .Base<Label>()
        .Constructor<>()
        .Field("items", &DropDown::items)
        .Field("values", &DropDown::values)
        .Field("visibleItemCount", &DropDown::visibleItemCount)
        .Property("selectedIndex", &DropDown::selectedIndex, &DropDown::SetSelectedIndex)
        .Property("value", &DropDown::value, &DropDown::SetValue)
        .Property("isOpen", &DropDown::isOpen)
        .Property("dropdownList", &DropDown::dropdownList)
        .Method("Refresh", &DropDown::Refresh)
        .Method("Open", &DropDown::Open)
        .Method("Close", &DropDown::Close)
        .Note("items", "The texts of the items (call Refresh after changing).")
        .Note("values", "The values of the items.")
        .Note("visibleItemCount", "Rows the popup list shows before it scrolls.")
        .Note("selectedIndex", "The selected item (by code: no event; out of range: none).")
        .Note("value", "The selected item's value; setting selects the item with it.")
        .Note("isOpen", "True while the popup list is shown.")
        .Note("dropdownList", "The popup list (nil until first opened).")
        .Note("Refresh", "The title follows the selected item again.")
        .Note("Open", "Shows the popup list under it.")
        .Note("Close", "Hides the popup list.");

    // The menu is an EventSource and not a widget, so it cannot be added to a panel; its widget is
    // contentPane. Items are mostly addressed by caption, which makes distinct captions
    // worthwhile, while AddItemAt and GetItemName use an index. Show unwraps its target, and the
    // null pointer that nil gives selects the place of the last touch.
    r.Class<ContextMenu>("UI.ContextMenu")
        .Summary("A popup menu: items with callbacks, shown under a widget or at the touch.")
        .Base<EventSource>()
        .Constructor<>()
        .Method("AddItem", &ContextMenu::AddItem)
        .Method("AddItemAt", &ContextMenu::AddItemAt)
        .Method("AddSeperator", &ContextMenu::AddSeperator)
        .Method("RemoveItem", &ContextMenu::RemoveItem)
        .Method("ClearItems", &ContextMenu::ClearItems)
        .Property("itemCount", &ContextMenu::itemCount)
        .Method("SetItemGrayed", &ContextMenu::SetItemGrayed)
        .Method("SetItemVisible", &ContextMenu::SetItemVisible)
        .Method("GetItemName", &ContextMenu::GetItemName)
        .Field("hideOnClickItem", &ContextMenu::hideOnClickItem)
        .Method("Show", [](ContextMenu& m, const std::shared_ptr<UIObject>& t) { m.Show(t.get()); })
        .Method("Hide", &ContextMenu::Hide)
        .Property("isShowing", &ContextMenu::isShowing)
        .Property("contentPane", &ContextMenu::contentPane)
        .Note("AddItem", "Adds an item; a click on it calls fn(eventInfo). Returns its row.",
              P{"caption", "fn"})
        .Note("AddItemAt", "Adds an item at an index. Returns its row.", P{"caption", "index", "fn"})
        .Note("AddSeperator", "Adds a separating line.")
        .Note("RemoveItem", "Removes the item with that caption.", P{"caption"})
        .Note("ClearItems", "Removes every item.")
        .Note("itemCount", "Number of items.")
        .Note("SetItemGrayed", "A grayed item ignores clicks.", P{"caption", "grayed"})
        .Note("SetItemVisible", "Hides or shows an item.", P{"caption", "visible"})
        .Note("GetItemName", "The caption at an index.", P{"index"})
        .Note("hideOnClickItem", "Hide after an item was clicked.")
        .Note("Show", "Shows under target, or at the last touch with nil.", P{"target"})
        .Note("Hide", "Hides it.")
        .Note("isShowing", "True while shown.")
        .Note("contentPane", "The list of items.");
}

}  // namespace

// The single entry point for the widgets; the three helpers are private to this file.
void RegisterUiToolkitWidgets(binding::Registry& r) {
    RegisterDrawn(r);
    // Also supplies the alignment enums that ImageLoader, registered by the call before, uses in
    // its properties.
    RegisterTexts(r);
    // Comes last and needs Panel as a base, which is registered outside this function.
    RegisterControls(r);
}

}  // namespace mrv::lua_engine
