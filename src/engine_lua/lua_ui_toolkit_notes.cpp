// The reference's sentences for the UI toolkit's constructors: what a widget made by a script starts as.
#include "engine_lua/lua_ui_toolkit_parts.h"
#include "kit/ui_toolkit/button.h"
#include "kit/ui_toolkit/drop_down.h"
#include "kit/ui_toolkit/frame_clip.h"
#include "kit/ui_toolkit/game_object_holder.h"
#include "kit/ui_toolkit/list_view.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/progress_bar.h"
#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/text_view.h"
#include "kit/ui_toolkit/tree_view.h"
#include "kit/ui_toolkit/ui_object.h"
#include "kit/ui_toolkit/widget_group.h"
#include "kit/ui_toolkit/widget_pool.h"
#include "kit/ui_toolkit/window.h"

namespace mrv::lua_engine {

using namespace kit::ui;
using P = std::vector<std::string>;

// Attaches one help text under the key "new" to each type and binds no members or constructors
// itself. Type and script name must be the same pair that the registering functions use, as with
// ListView and "UI.ListView", or the note would land on a different entry. The texts are literals
// that restate the defaults of the toolkit's classes. Nothing ties them to the code, so a changed
// default has to be changed here by hand.
void NoteUiToolkitConstructors(binding::Registry& r) {
    // PointerInput and TextStyle go through r.Value, while the widgets go through r.Class. Keep
    // the kind along with the type and name when editing an entry.
    r.Value<PointerInput>("UI.PointerInput")
        .Note("new",
              "A pointer record at (0, 0): touch 0, left button, no clicks, no wheel movement, no key.");
    r.Class<UIObject>("UI.UIObject")
        .Note("new",
              "A bare widget: no parent, at (0, 0), 0 x 0, visible and touchable; it shows once added to a "
              "container on the root.");
    r.Class<Container>("UI.Container")
        .Note("new", "An empty container: no parent, at (0, 0), 0 x 0, neither clipping nor opaque.");
    r.Class<WidgetGroup>("UI.WidgetGroup")
        .Note("new", "An empty group; siblings join it through their group property.");
    r.Class<Panel>("UI.Panel")
        .Note("new", "An empty opaque panel without controllers, transitions or scrolling.");
    r.Class<Window>("UI.Window")
        .Note("new",
              "A hidden window (not on the root) without a content pane, not modal, brought to front on "
              "click.");
    // The defaults named here belong to the fields selectionMode, lineGap, autoResizeItem and
    // defaultItem, so a new initial value for one of them makes this sentence wrong.
    r.Class<ListView>("UI.ListView")
        .Note("new",
              "An empty list: single selection, no gap between rows, rows as wide as the list, new rows from "
              "defaultItem (empty: buttons).");
    // One note serves both registered constructors. The folder argument exists only in the one
    // taking a bool; the other takes nothing and gives a leaf.
    r.Class<TreeItem>("UI.TreeItem")
        .Note("new", "A node in no tree, without text, collapsed: a leaf, or a folder when folder is true.",
              P{"folder"});
    // These defaults stand for the rootNode, indent and clickToExpand members of TreeView. The
    // root starts expanded because its children are the top rows, and children have rows only
    // while their parent is expanded.
    r.Class<TreeView>("UI.TreeView")
        .Note(
            "new",
            "An empty tree: a hidden, expanded root node, 15 pixels of indent per level, a click on a folder "
            "row toggles it.");
    r.Class<WidgetPool>("UI.WidgetPool").Note("new", "An empty pool.");
    r.Class<Shape>("UI.Shape").Note("new", "An empty shape: it draws nothing until DrawRect or DrawEllipse.");
    r.Class<Picture>("UI.Picture")
        .Note("new", "A picture without a texture: white tint, no partial fill (fillAmount 1), not flipped.");
    // The script name is UI.ImageLoader although the C++ class is Loader, so searching for the
    // class name alone misses the scripts that use it.
    r.Class<Loader>("UI.ImageLoader")
        .Note(
            "new",
            "A loader of the class the loader extension set (the plain loader without one): no address, fill "
            "None, error sign shown on failure.");
    // At 0.1 s per frame and speed 1, a clip given 10 frames takes one second for a pass.
    r.Class<FrameClip>("UI.FrameClip")
        .Note("new", "A stopped movie clip without frames: 0.1 s per frame, speed 1, no swing.");
    r.Class<GameObjectHolder>("UI.GameObjectHolder")
        .Note("new", "A holder without a scene object; it takes no touches.");
    r.Value<TextStyle>("UI.TextStyle")
        .Note("new",
              "The default style: the default font, 12 pixels, black, left and top aligned, plain, 3 pixels "
              "between lines.");
    r.Class<TextView>("UI.TextView")
        .Note("new",
              "An empty text in the default style, sized to its text (autoSize Both), taking no touches.");
    r.Class<RichTextView>("UI.RichTextView")
        .Note("new", "An empty rich text without links, sized to its text, taking no touches.");
    r.Class<TextEntry>("UI.TextEntry")
        .Note("new",
              "An empty, editable, unfocused input without limit or filter (autoSize None); a touch gives it "
              "the focus.");
    r.Class<Label>("UI.Label")
        .Note("new",
              "An opaque label without title or icon; the \"title\" and \"icon\" children are made when "
              "first used.");
    r.Class<Button>("UI.Button").Note("new", "A Common button without title, not selected, not held down.");
    // The start value lies halfway along the range, so a new bar shows 50 percent, not an empty
    // bar.
    r.Class<ProgressBar>("UI.ProgressBar")
        .Note("new", "A bar at 50 of 0..100; the bar child is made when first used.");
    r.Class<Slider>("UI.Slider")
        .Note("new", "A slider at 50 of 0..100 that follows touches, without rounding to whole numbers.");
    r.Class<DropDown>("UI.DropDown")
        .Note("new", "A closed combo box without items (selectedIndex -1) whose popup list shows 10 rows.");
    r.Class<ContextMenu>("UI.ContextMenu")
        .Note("new", "An empty hidden menu, 120 pixels wide, that hides after an item was clicked.");
}

}  // namespace mrv::lua_engine
