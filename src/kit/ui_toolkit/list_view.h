#pragma once
// A list: rows from a pool, one under another. numItems = n makes n rows and calls the item renderer for
// each; a virtual list keeps rows only for what its scroller shows and renders them again as it scrolls.
// A click on a row changes the selection by the selection mode and fires onClickItem with the row.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/ui_toolkit/panel.h"
#include "kit/ui_toolkit/widget_pool.h"

namespace kit::ui {

enum class SelectionMode { Single = 0, Multiple = 1, MultipleSingleClick = 2, None = 3 };

class ListView : public Panel {
  public:
    ListView();
    ~ListView() override;
    std::string defaultItem;  // the package address of new rows (empty: buttons)
    std::function<void(int, std::shared_ptr<UIObject>)> itemRenderer;
    SelectionMode selectionMode = SelectionMode::Single;
    float lineGap = 0;
    bool autoResizeItem = true;  // rows are as wide as the list

    std::shared_ptr<UIObject> AddItemFromPool(const std::string& url = {});
    std::shared_ptr<UIObject> GetFromPool(const std::string& url = {});
    void ReturnToPool(const std::shared_ptr<UIObject>& obj) { pool_.ReturnObject(obj); }
    void RemoveChildToPool(const std::shared_ptr<UIObject>& child);
    void RemoveChildrenToPool();
    WidgetPool& itemPool() { return pool_; }

    int numItems() const;
    void SetNumItems(int n);
    // Rows only for the visible part; needs scrolling, which it turns on.
    void SetVirtual();
    bool isVirtual() const { return virtual_; }
    // The row showing item `index` (null for a virtual row out of view), and back.
    int ChildIndexToItemIndex(int childIndex) const;
    int ItemIndexToChildIndex(int itemIndex) const;
    void RefreshVirtualList();
    void ScrollToView(int index, bool ani = false, bool setFirst = false);

    int selectedIndex() const;
    void SetSelectedIndex(int index);
    std::vector<int> GetSelection() const;
    void AddSelection(int index, bool scrollItToView = false);
    void RemoveSelection(int index);
    void ClearSelection();
    void SelectAll();

    void Layout();

  protected:
    void OnChildrenChanged() override;
    void OnSizeChanged(float dw, float dh) override;

  private:
    void Adopt(const std::shared_ptr<UIObject>& row);
    void ClickRow(UIObject* row);
    void ApplySelection();
    float rowHeight() const;
    bool Selected(int item) const { return selected_.count(item) != 0; }
    WidgetPool pool_;
    bool virtual_ = false, laying_ = false;
    int numVirtual_ = 0, firstVirtual_ = 0;
    float virtualRowHeight_ = 0;
    std::set<int> selected_;
    std::set<const UIObject*> adopted_;
};

}  // namespace kit::ui
