/*
 * Flattens a tree of nodes into the rows of a list. A change of structure or expansion climbs the
 * parent links to the top node, and if a view owns that node the view rebuilds at once: a
 * depth-first walk collects the visible nodes and row i is filled from the i-th of them. That
 * shared index also maps clicks and the selection back to nodes. Setting a node's text alone
 * triggers nothing.
 */
#include "kit/ui_toolkit/tree_view.h"

#include <algorithm>

namespace kit::ui {

void TreeItem::SetExpanded(bool on) {
    if (expanded_ == on) return;
    expanded_ = on;
    Changed();
}

// The view pointer sits on the top node, so a detached subtree answers null and its changes redraw
// nothing.
TreeView* TreeItem::tree() const {
    const TreeItem* n = this;
    while (n->parent_) n = n->parent_;
    return n->tree_;
}

// Counts parent links minus one: a grandchild of the root has two links and gives 1. A node
// without a parent gives -1.
int TreeItem::level() const {
    int l = -1;  // the root node is not shown: its children are level 0
    for (const TreeItem* n = this; n->parent_; n = n->parent_) ++l;
    return parent_ ? l : -1;
}

std::shared_ptr<TreeItem> TreeItem::GetChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index] : nullptr;
}

int TreeItem::GetChildIndex(const TreeItem* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void TreeItem::AddChildAt(const std::shared_ptr<TreeItem>& child, int index) {
    if (!child || child.get() == this) return;
    for (const TreeItem* p = this; p; p = p->parent_)
        if (p == child.get()) return;  // no node inside its own subtree
    // `child` may refer to an element of the old parent's list, which the erase below would
    // destroy, so a copy holds the node.
    auto keep = child;
    if (keep->parent_) {
        auto& sib = keep->parent_->children_;
        std::erase_if(sib, [&](auto& c) { return c == keep; });
        keep->parent_->Changed();
    }
    keep->parent_ = this;
    // Clamped after the removal, since a move within one parent shortens the list: index 3 among
    // three children becomes 2.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    Changed();
}

void TreeItem::RemoveChild(const std::shared_ptr<TreeItem>& child) {
    RemoveChildAt(GetChildIndex(child.get()));
}

void TreeItem::RemoveChildAt(int index) {
    if (index < 0 || index >= numChildren()) return;
    // A node held elsewhere outlives the removal and must not point back to this parent.
    children_[index]->parent_ = nullptr;
    children_.erase(children_.begin() + index);
    Changed();
}

void TreeItem::RemoveChildren() {
    for (auto& c : children_) c->parent_ = nullptr;
    children_.clear();
    Changed();
}

void TreeItem::Changed() {
    if (TreeView* t = tree()) t->Rebuild();
}

TreeView::TreeView() : root_(std::make_shared<TreeItem>(true)) {
    root_->tree_ = this;
    // Written directly, because SetExpanded would start a rebuild in the middle of construction.
    root_->expanded_ = true;
    On("onClickItem").AddInternal([this](const std::shared_ptr<EventInfo>& e) {
        auto node = GetNodeOfRow(static_cast<const UIObject*>(e->data.get()));
        if (!node) return;
        // Handlers run before the toggle, so they still see the old expanded state.
        DispatchEvent("onClickNode", node);
        if (clickToExpand && node->isFolder()) node->SetExpanded(!node->expanded());
    });
}

TreeView::~TreeView() {
    // Nodes are shared and may outlive the view; with the pointer cleared their later changes
    // reach no view.
    root_->tree_ = nullptr;
}

void TreeView::Walk(const std::shared_ptr<TreeItem>& node,
                    std::vector<std::shared_ptr<TreeItem>>& out) const {
    // Parents come before their children. With A holding B and C, then D: an expanded A gives A,
    // B, C, D, a collapsed one A, D.
    for (auto& c : node->children_) {
        out.push_back(c);
        if (c->expanded_) Walk(c, out);
    }
}

void TreeView::Rebuild() {
    // Must be read before shown_ is refilled: the selection is remembered as a node, because its
    // row index may change.
    std::shared_ptr<TreeItem> selected = GetSelectedNode();
    for (auto& n : shown_) n->cell_.reset();
    shown_.clear();
    Walk(root_, shown_);
    auto render = itemRenderer;
    // With the renderer taken off, resizing the list cannot call it; the loop below fills the
    // rows.
    itemRenderer = nullptr;
    SetNumItems(static_cast<int>(shown_.size()));
    itemRenderer = render;
    // Stays -1 when the selected node was removed or is now hidden in a collapsed folder.
    int sel = -1;
    for (int i = 0; i < static_cast<int>(shown_.size()); ++i) {
        auto row = GetChildAt(i);
        auto& node = shown_[i];
        node->cell_ = row;
        row->SetText(node->text);
        row->SetX(node->level() * indent);
        if (treeNodeRender) treeNodeRender(node, row);
        if (node == selected) sel = i;
    }
    SetSelectedIndex(sel);
}

std::shared_ptr<TreeItem> TreeView::GetNodeOfRow(const UIObject* row) const {
    int i = GetChildIndex(row);
    return i >= 0 && i < static_cast<int>(shown_.size()) ? shown_[i] : nullptr;
}

std::shared_ptr<TreeItem> TreeView::GetSelectedNode() const {
    int i = selectedIndex();
    return i >= 0 && i < static_cast<int>(shown_.size()) ? shown_[i] : nullptr;
}

namespace {
// The starting node keeps its own state. Each folder that really switches rebuilds an attached
// view.
void SetAll(const std::shared_ptr<TreeItem>& n, bool on) {
    for (int i = 0; i < n->numChildren(); ++i) {
        auto c = n->GetChildAt(i);
        if (c->isFolder()) c->SetExpanded(on);
        SetAll(c, on);
    }
}
}  // namespace

void TreeView::ExpandAll(const std::shared_ptr<TreeItem>& from) {
    SetAll(from ? from : root_, true);
}

void TreeView::CollapseAll(const std::shared_ptr<TreeItem>& from) {
    SetAll(from ? from : root_, false);
}

}  // namespace kit::ui
