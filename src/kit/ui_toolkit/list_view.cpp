#include "kit/ui_toolkit/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/debug.h"
#include "kit/ui_toolkit/button.h"
#include "kit/ui_toolkit/scroller.h"

namespace kit::ui {

ListView::ListView() {
    On("onScroll").AddInternal([this](const std::shared_ptr<EventInfo>&) {
        if (virtual_) RefreshVirtualList();
    });
}

ListView::~ListView() {
    pool_.Clear();
}

void ListView::Adopt(const std::shared_ptr<UIObject>& row) {
    // Rows come back from the pool again and again; without this check each return would add
    // another click handler.
    if (!row || adopted_.count(row.get())) return;
    adopted_.insert(row.get());
    if (auto b = std::dynamic_pointer_cast<Button>(row)) {
        if (b->mode == ButtonMode::Common) b->mode = ButtonMode::Radio;
        b->changeStateOnClick = false;  // the list owns the selection
    }
    std::weak_ptr<EventSource> self = weak_from_this();
    // The handler lives in the row itself, so a shared pointer here would keep the row alive
    // forever.
    UIObject* raw = row.get();
    row->On("onClick").AddInternal([self, raw](const std::shared_ptr<EventInfo>&) {
        if (auto list = std::static_pointer_cast<ListView>(self.lock())) {
            // The handler stays on a row that has left the list, so a click counts only while this
            // list is the parent.
            if (raw->parent() == list.get()) list->ClickRow(raw);
        }
    });
}

std::shared_ptr<UIObject> ListView::GetFromPool(const std::string& url) {
    auto row = pool_.GetObject(url.empty() ? defaultItem : url);
    Adopt(row);
    return row;
}

std::shared_ptr<UIObject> ListView::AddItemFromPool(const std::string& url) {
    auto row = GetFromPool(url);
    if (row) AddChild(row);
    return row;
}

void ListView::RemoveChildToPool(const std::shared_ptr<UIObject>& child) {
    if (!child || child->parent() != this) return;
    // The loops that shrink the list rely on this taking the row out of its parent; they would not
    // end otherwise.
    pool_.ReturnObject(child);
}

void ListView::RemoveChildrenToPool() {
    while (numChildren() > 0) RemoveChildToPool(GetChildAt(numChildren() - 1));
}

int ListView::numItems() const {
    return virtual_ ? numVirtual_ : numChildren();
}

void ListView::SetNumItems(int n) {
    if (n < 0) n = 0;
    // Going from 5 items to 3 drops a selected 3 or 4.
    std::erase_if(selected_, [&](int i) { return i >= n; });
    if (virtual_) {
        numVirtual_ = n;
        RefreshVirtualList();
        return;
    }
    // Holds back the Layout that each added or removed row would start; one pass follows at the
    // end.
    laying_ = true;
    while (numChildren() > n) RemoveChildToPool(GetChildAt(numChildren() - 1));
    while (numChildren() < n)
        if (!AddItemFromPool()) {
            engine::Debug::LogError("list " + name + ": no row can be made from '" + defaultItem + "'");
            break;
        }
    laying_ = false;
    // Runs before Layout, because a renderer may change a row's height or visibility.
    if (itemRenderer)
        for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
    Layout();
    ApplySelection();
}

void ListView::SetVirtual() {
    if (virtual_) return;
    // RefreshVirtualList needs the scroll pane, so it is made before the mode is switched on.
    EnableScroll(true);
    virtual_ = true;
    // Takes one row just to measure it: its height stands for all rows, or 30 if none can be made.
    auto sample = pool_.GetObject(defaultItem);
    virtualRowHeight_ = sample ? sample->height() : 30;
    if (sample) pool_.ReturnObject(sample);
    // The count starts again from 0, so SetNumItems has to follow SetVirtual.
    numVirtual_ = 0;
    RemoveChildrenToPool();
}

float ListView::rowHeight() const {
    return virtualRowHeight_ > 0 ? virtualRowHeight_ : 30;
}

int ListView::ChildIndexToItemIndex(int childIndex) const {
    if (childIndex < 0 || childIndex >= numChildren()) return -1;
    // Children cover only a window of the items: when the first shown is item 12, child 3 is item
    // 15.
    return virtual_ ? firstVirtual_ + childIndex : childIndex;
}

int ListView::ItemIndexToChildIndex(int itemIndex) const {
    int c = virtual_ ? itemIndex - firstVirtual_ : itemIndex;
    return c >= 0 && c < numChildren() ? c : -1;
}

void ListView::RefreshVirtualList() {
    if (!virtual_) return;
    float step = rowHeight() + lineGap;
    auto& sp = scrollPane();
    // The last row has no gap below it: 10 rows of 30 with a gap of 5 take 345, not 350.
    float total = numVirtual_ > 0 ? numVirtual_ * step - lineGap : 0;
    sp->SetContentSize(width(), total);
    // At step 35 and scroll position 100 the first row is 2. The clamp covers positions before the
    // start or past the end.
    int first = std::clamp(static_cast<int>(std::floor(sp->posY() / step)), 0, std::max(0, numVirtual_ - 1));
    // The extra row fills a view that starts in the middle of one: height 100 at step 35 gives 3 +
    // 1, so rows 2 to 5 cover 100 to 200.
    int shown = std::min(numVirtual_ - first, static_cast<int>(std::ceil(height() / step)) + 1);
    if (numVirtual_ == 0) shown = 0;
    laying_ = true;
    while (numChildren() > shown) RemoveChildToPool(GetChildAt(numChildren() - 1));
    while (numChildren() < shown)
        if (!AddItemFromPool()) break;
    laying_ = false;
    // Set before the renderer and ApplySelection run, since the child-to-item mapping depends on
    // it.
    firstVirtual_ = first;
    for (int k = 0; k < numChildren(); ++k) {
        auto row = GetChildAt(k);
        // After a scroll the same row may stand for another item, so its position, content and
        // selected state are all set anew.
        row->SetXY(row->x(), (first + k) * step);
        if (autoResizeItem) row->SetWidth(width());
        if (itemRenderer) itemRenderer(first + k, row);
    }
    ApplySelection();
}

void ListView::Layout() {
    if (virtual_ || laying_) return;
    laying_ = true;
    float y = 0;
    for (auto& c : children()) {
        // Hidden rows take no space and no gap.
        if (!c->visible) continue;
        if (autoResizeItem) c->SetWidth(width());
        c->SetXY(c->x(), y);
        y += c->height() + lineGap;
    }
    laying_ = false;
    // The content may have become shorter than the scroll position allows. A list without
    // scrolling has no pane.
    if (scrollPane()) scrollPane()->Clamp();
}

void ListView::OnChildrenChanged() {
    Panel::OnChildrenChanged();
    Layout();
}

void ListView::OnSizeChanged(float dw, float dh) {
    Panel::OnSizeChanged(dw, dh);
    if (virtual_)
        RefreshVirtualList();
    else
        Layout();
}

void ListView::ClickRow(UIObject* row) {
    int item = ChildIndexToItemIndex(GetChildIndex(row));
    if (item < 0) return;
    switch (selectionMode) {
        case SelectionMode::Single:
            selected_ = {item};
            break;
        case SelectionMode::Multiple:
        case SelectionMode::MultipleSingleClick:
            // erase returns how many it removed, so a selected item is switched off and any other
            // is switched on.
            if (!selected_.erase(item)) selected_.insert(item);
            break;
        // Nothing is selected, but onClickItem still fires below; the context menu works this way.
        case SelectionMode::None:
            break;
    }
    // Comes before the event, so a handler already sees the new selection.
    ApplySelection();
    DispatchEvent("onClickItem", row->weak_from_this().lock());
}

void ListView::ApplySelection() {
    for (int k = 0; k < numChildren(); ++k)
        if (auto b = std::dynamic_pointer_cast<Button>(GetChildAt(k)))
            b->SetSelected(Selected(ChildIndexToItemIndex(k)));
}

int ListView::selectedIndex() const {
    return selected_.empty() ? -1 : *selected_.begin();
}

void ListView::SetSelectedIndex(int index) {
    selected_.clear();
    // Does not look at selectionMode, unlike AddSelection, so code can mark a row even in mode
    // None.
    if (index >= 0 && index < numItems()) selected_.insert(index);
    ApplySelection();
}

std::vector<int> ListView::GetSelection() const {
    return {selected_.begin(), selected_.end()};
}

void ListView::AddSelection(int index, bool scrollItToView) {
    if (selectionMode == SelectionMode::None || index < 0 || index >= numItems()) return;
    if (selectionMode == SelectionMode::Single) selected_.clear();
    selected_.insert(index);
    ApplySelection();
    if (scrollItToView) ScrollToView(index);
}

void ListView::RemoveSelection(int index) {
    selected_.erase(index);
    ApplySelection();
}

void ListView::ClearSelection() {
    selected_.clear();
    ApplySelection();
}

void ListView::SelectAll() {
    if (selectionMode == SelectionMode::Single || selectionMode == SelectionMode::None) return;
    for (int i = 0; i < numItems(); ++i) selected_.insert(i);
    ApplySelection();
}

void ListView::ScrollToView(int index, bool ani, bool setFirst) {
    auto& sp = scrollPane();
    if (!sp || index < 0 || index >= numItems()) return;
    if (!virtual_) {
        sp->ScrollToView(GetChildAt(index).get(), ani, setFirst);
        return;
    }
    // A virtual item may have no row, so its place is computed. At step 35 and row height 30, item
    // 10 spans 350 to 380; below a view 100 high, it scrolls to 280. An item fully in view moves
    // nothing unless setFirst is given.
    float step = rowHeight() + lineGap, top = index * step;
    if (setFirst || top < sp->posY())
        sp->SetPosY(top, ani);
    else if (top + rowHeight() > sp->posY() + height())
        sp->SetPosY(top + rowHeight() - height(), ani);
}

}  // namespace kit::ui
