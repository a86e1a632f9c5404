// CS.UI lists: rows from pools, virtual lists, selection, trees and their nodes, widget pools.
#include "engine_lua/lua_ui_toolkit_parts.h"
#include "kit/ui_toolkit/list_view.h"
#include "kit/ui_toolkit/tree_view.h"
#include "kit/ui_toolkit/widget_pool.h"

namespace mrv::lua_engine {

using namespace kit::ui;
using P = std::vector<std::string>;

namespace {
// The left-hand strings are what scripts write after UI.SelectionMode, so renaming one breaks
// scripts that use it. The rows are written by hand, and an enumerator added to SelectionMode has
// no script name until it gets a row here. Being constexpr at namespace scope, the table lives for
// the whole run, so the registry may refer to it at any time.
constexpr binding::EnumName<SelectionMode> kSelectionNames[] = {
    {"Single", SelectionMode::Single},
    {"Multiple", SelectionMode::Multiple},
    {"MultipleSingleClick", SelectionMode::MultipleSingleClick},
    {"None", SelectionMode::None}};
}  // namespace

// Each class is one chain: bindings first, then Note entries that find their member by the same
// string, so a renamed member must be changed in both places. SelectionMode goes in ahead of
// ListView, whose selectionMode field has that type, and ListView goes in ahead of TreeView, which
// names it as base. WidgetPool comes last although itemPool already returns one. That accessor
// spells out its WidgetPool& return type because a lambda would otherwise deduce a plain value and
// hand back a copy of the pool.
void RegisterUiToolkitLists(binding::Registry& r) {
    r.Enum<SelectionMode>("UI.SelectionMode", kSelectionNames);
    r.Class<ListView>("UI.ListView")
        .Summary(
            "A list of rows from a pool; numItems with an item renderer; virtual lists keep only visible "
            "rows.")
        .Base<Panel>()
        .Constructor<>()
        .Field("defaultItem", &ListView::defaultItem)
        .Field("itemRenderer", &ListView::itemRenderer)
        .Field("selectionMode", &ListView::selectionMode)
        .Field("lineGap", &ListView::lineGap)
        .Field("autoResizeItem", &ListView::autoResizeItem)
        .Method("AddItemFromPool",
                [](ListView& l, const std::optional<std::string>& u) {
                    // An empty optional becomes the empty address, so leaving the argument out and
                    // passing "" reach ListView as the same call. GetFromPool below folds its
                    // argument in the same way, which keeps the two in step about which row they
                    // fetch.
                    return l.AddItemFromPool(u.value_or(""));
                })
        .Method(
            "GetFromPool",
            [](ListView& l, const std::optional<std::string>& u) { return l.GetFromPool(u.value_or("")); })
        .Method("ReturnToPool", &ListView::ReturnToPool)
        .Method("RemoveChildToPool", &ListView::RemoveChildToPool)
        .Method("RemoveChildrenToPool", &ListView::RemoveChildrenToPool)
        .Property("itemPool", [](ListView& l) -> WidgetPool& { return l.itemPool(); })
        .Property("numItems", &ListView::numItems, &ListView::SetNumItems)
        .Method("SetVirtual", &ListView::SetVirtual)
        .Property("isVirtual", &ListView::isVirtual)
        .Method("ChildIndexToItemIndex", &ListView::ChildIndexToItemIndex)
        .Method("ItemIndexToChildIndex", &ListView::ItemIndexToChildIndex)
        .Method("RefreshVirtualList", &ListView::RefreshVirtualList)
        .Method("ScrollToView",
                [](ListView& l, int i, std::optional<bool> a, std::optional<bool> f) {
                    // The two flags fall back to false independently of each other. A call with 12
                    // and true becomes ScrollToView(12, true, false), which animates without
                    // setFirst. The index goes through as given, with no range check at this
                    // level.
                    l.ScrollToView(i, a.value_or(false), f.value_or(false));
                })
        .Property("selectedIndex", &ListView::selectedIndex, &ListView::SetSelectedIndex)
        .Method("GetSelection", &ListView::GetSelection)
        .Method("AddSelection",
                [](ListView& l, int i, std::optional<bool> s) { l.AddSelection(i, s.value_or(false)); })
        .Method("RemoveSelection", &ListView::RemoveSelection)
        .Method("ClearSelection", &ListView::ClearSelection)
        .Method("SelectAll", &ListView::SelectAll)
        .Note("defaultItem", "Package address of new rows (empty: buttons).")
        .Note("itemRenderer", "fn(index, row) called for every row numItems makes or a virtual list shows.")
        .Note("selectionMode", "How clicks change the selection.")
        .Note("lineGap", "Pixels between rows.")
        .Note("autoResizeItem", "Rows are as wide as the list.")
        .Note("AddItemFromPool", "Adds a row from the pool (defaultItem when no address); returns it.",
              P{"url"})
        .Note("GetFromPool", "A row from the pool, not added.", P{"url"})
        .Note("ReturnToPool", "Gives a row back to the pool.", P{"obj"})
        .Note("RemoveChildToPool", "Removes a row into the pool.", P{"child"})
        .Note("RemoveChildrenToPool", "Removes every row into the pool.")
        .Note("itemPool", "The pool of rows.")
        .Note("numItems", "Number of items; setting it makes or returns rows and renders each.")
        .Note("SetVirtual", "Keeps rows only for the visible part (turns scrolling on).")
        .Note("isVirtual", "True for a virtual list.")
        .Note("ChildIndexToItemIndex", "The item a row shows.", P{"childIndex"})
        .Note("ItemIndexToChildIndex", "The row showing an item, -1 out of view.", P{"itemIndex"})
        .Note("RefreshVirtualList", "Renders the visible rows again.")
        .Note("ScrollToView", "Scrolls an item into view.", P{"index", "ani", "setFirst"})
        .Note("selectedIndex", "The first selected item, -1 for none.")
        .Note("GetSelection", "Every selected item index.")
        .Note("AddSelection", "Selects an item (alone in single mode).", P{"index", "scrollItToView"})
        .Note("RemoveSelection", "Deselects an item.", P{"index"})
        .Note("ClearSelection", "Deselects everything.")
        .Note("SelectAll", "Selects every item (multiple modes).");

    // The text member is bound as a plain field, so writing it runs no TreeItem code; that is why
    // its note asks for a Rebuild once the node has a row. Of the properties, expanded alone has a
    // setter. The others, such as parent, tree, level and cell, are results that a script changes
    // through AddChild, RemoveChild and their relatives. GetChildIndex unwraps the shared pointer,
    // so the child is looked up by its address and a nil argument arrives as a null pointer.
    r.Class<TreeItem>("UI.TreeItem")
        .Summary("A tree node: text, data, children, expanded or collapsed.")
        .Base<EventSource>()
        .Constructor<>()
        .Constructor<bool>()
        .Field("text", &TreeItem::text)
        .Property("isFolder", &TreeItem::isFolder)
        .Property("expanded", &TreeItem::expanded, &TreeItem::SetExpanded)
        .Property("parent", &TreeItem::parent)
        .Property("tree", &TreeItem::tree)
        .Property("level", &TreeItem::level)
        .Property("numChildren", &TreeItem::numChildren)
        .Method("GetChildAt", &TreeItem::GetChildAt)
        .Method("GetChildIndex", [](const TreeItem& n,
                                    const std::shared_ptr<TreeItem>& c) { return n.GetChildIndex(c.get()); })
        .Method("AddChild", &TreeItem::AddChild)
        .Method("AddChildAt", &TreeItem::AddChildAt)
        .Method("RemoveChild", &TreeItem::RemoveChild)
        .Method("RemoveChildAt", &TreeItem::RemoveChildAt)
        .Method("RemoveChildren", &TreeItem::RemoveChildren)
        .Property("cell", &TreeItem::cell)
        .Note("text", "The row's text (set before adding, or Rebuild the tree).")
        .Note("isFolder", "True for a folder (made as one, or with children).")
        .Note("expanded", "Whether its children have rows.")
        .Note("parent", "The parent node.")
        .Note("tree", "The tree it is in.")
        .Note("level", "Depth: 0 for children of the root node.")
        .Note("numChildren", "Number of children.")
        .Note("GetChildAt", "The child at an index.", P{"index"})
        .Note("GetChildIndex", "The index of a child.", P{"child"})
        .Note("AddChild", "Adds a child node.", P{"child"})
        .Note("AddChildAt", "Adds a child node at an index.", P{"child", "index"})
        .Note("RemoveChild", "Removes a child node.", P{"child"})
        .Note("RemoveChildAt", "Removes the child at an index.", P{"index"})
        .Note("RemoveChildren", "Removes every child.")
        .Note("cell", "The row showing it, nil while hidden.");

    // Rows, selection and scrolling come from the ListView base, and this chain adds what concerns
    // nodes. The rootNode property has no setter, so a script fills the tree by adding children to
    // the root it is given and cannot swap the root itself. GetNodeOfRow passes a raw pointer, so
    // the call takes no ownership of the row. ExpandAll and CollapseAll pass their node on
    // unchanged, null included, and their notes give null the meaning of the whole tree.
    r.Class<TreeView>("UI.TreeView")
        .Summary("A tree shown as a list: one indented row per node whose folders above are expanded.")
        .Base<ListView>()
        .Constructor<>()
        .Property("rootNode", &TreeView::rootNode)
        .Field("indent", &TreeView::indent)
        .Field("clickToExpand", &TreeView::clickToExpand)
        .Field("treeNodeRender", &TreeView::treeNodeRender)
        .Method(
            "GetNodeOfRow",
            [](const TreeView& t, const std::shared_ptr<UIObject>& row) { return t.GetNodeOfRow(row.get()); })
        .Method("GetSelectedNode", &TreeView::GetSelectedNode)
        .Method("ExpandAll", [](TreeView& t, const std::shared_ptr<TreeItem>& n) { t.ExpandAll(n); })
        .Method("CollapseAll", [](TreeView& t, const std::shared_ptr<TreeItem>& n) { t.CollapseAll(n); })
        .Method("Rebuild", &TreeView::Rebuild)
        .Note("rootNode", "The hidden root whose children are the top rows.")
        .Note("indent", "Pixels of indent per level.")
        .Note("clickToExpand", "A click on a folder row toggles it.")
        .Note("treeNodeRender", "fn(node, row) for every row made.")
        .Note("GetNodeOfRow", "The node a row shows.", P{"row"})
        .Note("GetSelectedNode", "The selected node, or nil.")
        .Note("ExpandAll", "Expands every folder under node (nil: all).", P{"node"})
        .Note("CollapseAll", "Collapses every folder under node (nil: all).", P{"node"})
        .Note("Rebuild", "Makes the rows again from the nodes.");

    // A script can build a pool of its own or reach a list's pool through itemPool. In the second
    // case it works on the list's own object, so a Clear there throws away the rows that list kept
    // for reuse. GetObject and ReturnObject are two halves of one cycle: a widget handed back
    // under an address is what a later request for that address can receive.
    r.Class<WidgetPool>("UI.WidgetPool")
        .Summary("Widgets kept for reuse by package address.")
        .Constructor<>()
        .Method("GetObject", &WidgetPool::GetObject)
        .Method("ReturnObject", &WidgetPool::ReturnObject)
        .Property("count", &WidgetPool::count)
        .Method("Clear", &WidgetPool::Clear)
        .Note("GetObject",
              "A returned widget of that address, else a new one (a button for \"\"); nil when unknown.",
              P{"url"})
        .Note("ReturnObject", "Takes a widget out of its parent and keeps it.", P{"obj"})
        .Note("count", "Widgets kept.")
        .Note("Clear", "Disposes every kept widget.");
}

}  // namespace mrv::lua_engine
