#pragma once
// A drop-down (items, values, a selected index; a click opens a popup list of the items, a pick closes it
// and fires onChanged) and a context menu (items with callbacks, shown as a popup).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_toolkit/button.h"

namespace kit::ui {

class ListView;

class DropDown : public Label {
  public:
    DropDown();
    std::vector<std::string> items;
    std::vector<std::string> values;
    int visibleItemCount = 10;
    int selectedIndex() const { return selected_; }
    // By code: no event. Out of range clears the selection.
    void SetSelectedIndex(int index);
    std::string value() const;
    void SetValue(const std::string& v);
    // The items changed: the title follows the selected one.
    void Refresh();
    void Open();
    void Close();
    bool isOpen() const;
    const std::shared_ptr<ListView>& dropdownList() const { return list_; }

  private:
    void Pick(int index);
    int selected_ = -1;
    std::shared_ptr<ListView> list_;
};

class ContextMenu : public EventSource {
  public:
    ContextMenu();
    ~ContextMenu() override;
    using ItemCallback = std::function<void(const std::shared_ptr<EventInfo>&)>;
    // Returns the item's row; its name is the caption.
    std::shared_ptr<Button> AddItem(const std::string& caption, ItemCallback callback);
    std::shared_ptr<Button> AddItemAt(const std::string& caption, int index, ItemCallback callback);
    void AddSeperator();
    void RemoveItem(const std::string& caption);
    void ClearItems();
    int itemCount() const;
    void SetItemGrayed(const std::string& caption, bool grayed);
    void SetItemVisible(const std::string& caption, bool visible);
    std::string GetItemName(int index) const;
    bool hideOnClickItem = true;
    // Shows under `target`, or at the last touch when there is none.
    void Show(const UIObject* target = nullptr);
    void Hide();
    bool isShowing() const;
    const std::shared_ptr<ListView>& contentPane() const { return list_; }

  private:
    void Hook();
    void ClickItem(const std::shared_ptr<EventInfo>& e);
    std::shared_ptr<ListView> list_;
    std::vector<std::pair<UIObject*, ItemCallback>> callbacks_;
    bool hooked_ = false;
};

}  // namespace kit::ui
