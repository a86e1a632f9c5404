// Lists, trees and pools from Lua: rows rendered and reused, virtual rows following the scroll,
// selection modes and onClickItem, trees whose rows follow expand and collapse.
#include "engine_lua/ui_toolkit_fixture.h"

namespace {

// Checks how lists and trees turn data into row widgets: a plain list has one row per item and
// trades spare rows with its pool, a virtual list has rows only around the scroll position, and a
// tree has rows only for nodes whose parents are expanded. Child indices count row widgets and
// item indices count data, and the two agree only while every item has a row. Clicks go through
// the Stage at a point taken from the row's own LocalToGlobal, so they follow the layout.
TEST_F(UiToolkitLua, ListRowsComeFromThePool) {
    // Rows are 30 high, so row 2 lies at 60, and at 2 * (30 + 5) = 70 with the gap. In the
    // selection cases, MultipleSingleClick toggles: 0 on, 2 on, 0 off leaves 2. The selection is
    // cleared before each case so that nothing carries over. The eight entries in clicked are 2 +
    // 2 + 3 + 1, so onClickItem fires in mode None too, where nothing gets selected.
    Run(R"lua(
      local list = UI.ListView(); list:SetSize(100, 90); Root:AddChild(list)
      list.itemRenderer = function(i, row) row.title = "row" .. i end
      list.numItems = 4
      assert(list.numChildren == 4 and list:GetChildAt(3).title == "row3")
      assert(list:GetChildAt(1).y == 30 and list:GetChildAt(3).y == 90, "one under another")
      local third = list:GetChildAt(2)
      list.numItems = 2
      assert(list.numChildren == 2 and list.itemPool.count == 2, "rows go back to the pool")
      list.numItems = 3
      assert(list.itemPool.count == 1 and list:GetChildAt(2) == third, "a pooled row comes back before a new one")
      list.lineGap = 5; list.numItems = 3
      assert(list:GetChildAt(2).y == 70)

      -- selection by mode, and onClickItem with the row
      local clicked = {}
      list.onClickItem:Add(function(e) clicked[#clicked + 1] = e.data.title end)
      local function click(i)
        local p = list:GetChildAt(i):LocalToGlobal(CS.Engine.Vector2(2, 2))
        Stage.TouchBegin(p.x, p.y); Stage.TouchEnd(p.x, p.y)
      end
      local cases = {
        { UI.SelectionMode.Single, { 0, 2 }, "2" },
        { UI.SelectionMode.Multiple, { 0, 2 }, "0,2" },
        { UI.SelectionMode.MultipleSingleClick, { 0, 2, 0 }, "2" },
        { UI.SelectionMode.None, { 1 }, "" },
      }
      for n, c in ipairs(cases) do
        list:ClearSelection(); list.selectionMode = c[1]
        for _, i in ipairs(c[2]) do click(i) end
        local sel = table.concat(list:GetSelection(), ",")
        assert(sel == c[3], "case " .. n .. ": " .. sel)
      end
      assert(#clicked == 8 and clicked[1] == "row0" and clicked[2] == "row2", table.concat(clicked, ","))
      list.selectionMode = UI.SelectionMode.Single
      list.selectedIndex = 1
      assert(list:GetChildAt(1).selected and not list:GetChildAt(0).selected, "rows show the selection")
      list.selectedIndex = 9
      assert(list.selectedIndex == -1)

      -- a pool by address
      UI.Package.AddPackage([[
package P
button Cell 50 20 title=cell
end
]])
      local pool = UI.WidgetPool()
      local a = pool:GetObject("ui://P/Cell")
      assert(a.title == "cell" and a.resourceURL == "ui://P/Cell")
      Root:AddChild(a)
      pool:ReturnObject(a)
      assert(a.parent == nil and pool.count == 1)
      assert(pool:GetObject("ui://P/Cell") == a and pool.count == 0, "the returned widget comes back")
      assert(pool:GetObject("ui://P/Nothing") == nil)
    )lua");
}

// Row widgets are reused for other items while scrolling, so title, position and selected state
// must all be taken from the item now shown, not from what the widget showed before.
TEST_F(UiToolkitLua, VirtualListKeepsOnlyVisibleRows) {
    // Offset 3000 / 30 puts item 100 in child 0, placed at y 3000 because rows sit in content
    // coordinates. The end is 30000 - 90 = 29910, where item 997 is the first in view; it is
    // selected there, then scrolled away and back. At the top, child 0 must not look selected.
    // Shrinking to 2 items makes the content 60 high, less than the view, so the offset returns to
    // 0.
    Run(R"lua(
      local list = UI.ListView(); list:SetSize(100, 90); Root:AddChild(list)
      list:SetVirtual()
      local rendered = 0
      list.itemRenderer = function(i, row) row.title = "item" .. i; rendered = rendered + 1 end
      list.numItems = 1000
      assert(list.numChildren == 4, "rows for 90 px of 30 px rows, plus one: " .. list.numChildren)
      local sp = list.scrollPane
      assert(sp.contentHeight == 30000)
      sp.posY = 3000
      assert(list:GetChildAt(0).title == "item100" and list:ChildIndexToItemIndex(0) == 100)
      assert(list:GetChildAt(0).y == 3000)
      assert(list:ItemIndexToChildIndex(5) == -1)
      sp.posY = 1e9
      assert(sp.posY == 30000 - 90, "clamped to the end")
      assert(list:GetChildAt(list.numChildren - 1).title == "item999")
      list:AddSelection(997)
      list.scrollPane.posY = 0
      local back = list:ItemIndexToChildIndex(0)
      assert(back == 0 and not list:GetChildAt(0).selected)
      list.scrollPane.posY = 29910
      assert(list:GetChildAt(list:ItemIndexToChildIndex(997)).selected, "the selection follows the item")
      list:ScrollToView(10)
      assert(sp.posY == 300)
      list.numItems = 2
      assert(list.numChildren == 2 and sp.posY == 0 and sp.contentHeight == 60)
    )lua");
}

// The children of rootNode are the outermost rows, at level 0; rootNode itself gets no row. A node
// has a cell only while its row is shown, so a11.cell is nil once a is collapsed.
TEST_F(UiToolkitLua, TreeRowsFollowExpandAndCollapse) {
    // Rows list the tree depth first, so expanding a puts a1 and a2 between a and b, while a11
    // waits until a1 is open too. One click on a folder's row reports the node, selects it and
    // expands it.
    Run(R"lua(
      local tree = UI.TreeView(); tree:SetSize(150, 300); Root:AddChild(tree)
      local function node(text, folder) local n = UI.TreeItem(folder); n.text = text; return n end
      local a, b = node("a", true), node("b", false)
      local a1, a2 = node("a1", true), node("a2")
      local a11 = node("a11")
      tree.rootNode:AddChild(a); tree.rootNode:AddChild(b)
      a:AddChild(a1); a:AddChild(a2); a1:AddChild(a11)
      local function rows()
        local t = {}
        for i = 0, tree.numChildren - 1 do t[#t + 1] = tree:GetChildAt(i).title end
        return table.concat(t, ",")
      end
      assert(rows() == "a,b", rows())
      a.expanded = true
      assert(rows() == "a,a1,a2,b", rows())
      assert(a1.level == 1 and a1.cell.x == 15, "indented by level")
      local clicked
      tree.onClickNode:Add(function(e) clicked = e.data.text end)
      local p = a1.cell:LocalToGlobal(CS.Engine.Vector2(2, 2))
      Stage.TouchBegin(p.x, p.y); Stage.TouchEnd(p.x, p.y)
      assert(clicked == "a1" and a1.expanded and rows() == "a,a1,a11,a2,b", rows())
      assert(tree:GetSelectedNode() == a1, "the clicked row is selected")
      a:RemoveChild(a2)
      assert(rows() == "a,a1,a11,b", rows())
      a.expanded = false
      assert(rows() == "a,b" and a11.cell == nil, "collapsed: the rows below go")
      tree:ExpandAll()
      assert(rows() == "a,a1,a11,b", rows())
      tree:CollapseAll()
      assert(rows() == "a,b")
      a:AddChild(a)
      assert(a.numChildren == 1, "no node inside its own subtree")
    )lua");
}

}  // namespace
