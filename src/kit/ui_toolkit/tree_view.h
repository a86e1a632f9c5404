#pragma once
// A tree: nodes with children, folders that expand and collapse; the list shows one row per node whose
// ancestors are all expanded, indented by depth, and follows every change of the tree.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_toolkit/list_view.h"

namespace kit::ui {

class TreeView;

class TreeItem : public EventSource {
  public:
    explicit TreeItem(bool folder = false) : isFolder_(folder) {}
    std::string text;
    std::shared_ptr<void> data;
    bool isFolder() const { return isFolder_ || !children_.empty(); }
    bool expanded() const { return expanded_; }
    void SetExpanded(bool on);
    TreeItem* parent() const { return parent_; }
    TreeView* tree() const;
    int level() const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<TreeItem> GetChildAt(int index) const;
    int GetChildIndex(const TreeItem* child) const;
    void AddChild(const std::shared_ptr<TreeItem>& child) { AddChildAt(child, numChildren()); }
    void AddChildAt(const std::shared_ptr<TreeItem>& child, int index);
    void RemoveChild(const std::shared_ptr<TreeItem>& child);
    void RemoveChildAt(int index);
    void RemoveChildren();
    // The row showing it (null while hidden in a collapsed folder).
    std::shared_ptr<UIObject> cell() const { return cell_.lock(); }

  private:
    friend class TreeView;
    void Changed();
    bool isFolder_;
    bool expanded_ = false;
    TreeItem* parent_ = nullptr;
    TreeView* tree_ = nullptr;  // set on the root node only
    std::vector<std::shared_ptr<TreeItem>> children_;
    std::weak_ptr<UIObject> cell_;
};

class TreeView : public ListView {
  public:
    TreeView();
    ~TreeView() override;
    const std::shared_ptr<TreeItem>& rootNode() const { return root_; }
    float indent = 15;
    bool clickToExpand = true;
    std::function<void(std::shared_ptr<TreeItem>, std::shared_ptr<UIObject>)> treeNodeRender;
    // The node a row shows.
    std::shared_ptr<TreeItem> GetNodeOfRow(const UIObject* row) const;
    std::shared_ptr<TreeItem> GetSelectedNode() const;
    void ExpandAll(const std::shared_ptr<TreeItem>& from = nullptr);
    void CollapseAll(const std::shared_ptr<TreeItem>& from = nullptr);
    // Makes the rows again from the tree.
    void Rebuild();

  private:
    void Walk(const std::shared_ptr<TreeItem>& node, std::vector<std::shared_ptr<TreeItem>>& out) const;
    std::shared_ptr<TreeItem> root_;
    std::vector<std::shared_ptr<TreeItem>> shown_;
};

}  // namespace kit::ui
