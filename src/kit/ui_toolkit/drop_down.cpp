/*
 * Implements a drop-down and a context menu, each showing a ListView as a popup of Root and acting
 * on its "onClickItem" event. The drop-down builds its list on the first opening, refills the rows
 * from items each time, and Pick stores the choice and reports a change. The context menu owns its
 * list from construction and finds a clicked row's callback by the row's address in callbacks_, so
 * entries there must go when their rows do. Both list handlers reach their owner through a weak
 * pointer.
 */
#include "kit/ui_toolkit/drop_down.h"

#include "engine/base/debug.h"
#include "kit/ui_toolkit/list_view.h"
#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/stage_input.h"

namespace kit::ui {

DropDown::DropDown() {
    // Captures this because weak_from_this is still empty inside a constructor; the handler is
    // held by the drop-down's own event.
    On("onClick").AddInternal([this](const std::shared_ptr<EventInfo>&) {
        if (isOpen())
            Close();
        else
            Open();
    });
}

// An index outside items clears the selection to -1. No "onChanged" is fired here, unlike in Pick.
void DropDown::SetSelectedIndex(int index) {
    selected_ = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    Refresh();
}

// values may be shorter than items; a selection without a value gives an empty string.
std::string DropDown::value() const {
    return selected_ >= 0 && selected_ < static_cast<int>(values.size()) ? values[selected_] : std::string();
}

void DropDown::SetValue(const std::string& v) {
    int found = -1;
    // The search does not stop at a match, so the last duplicate wins: in a, b, a the value a
    // selects index 2. An unknown value clears the selection.
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        if (values[i] == v) found = i;
    SetSelectedIndex(found);
}

// Brings the text in line after items was changed: a selection of 3 with two items left becomes -1
// and the text is emptied.
void DropDown::Refresh() {
    if (selected_ >= static_cast<int>(items.size())) selected_ = -1;
    SetText(selected_ >= 0 ? items[selected_] : std::string());
}

// Asks Root instead of keeping a flag, so the answer stays right when the popup was hidden by
// something other than Close.
bool DropDown::isOpen() const {
    return list_ && Root::inst().IsPopupShown(list_.get());
}

void DropDown::Open() {
    if (items.empty()) return;
    if (!list_) {
        list_ = std::make_shared<ListView>();
        list_->name = "dropdownList";
        // A shared pointer here would make a cycle, drop-down to list to handler and back, and
        // neither would be freed.
        std::weak_ptr<EventSource> self = weak_from_this();
        list_->On("onClickItem").AddInternal([self](const std::shared_ptr<EventInfo>& e) {
            auto me = std::static_pointer_cast<DropDown>(self.lock());
            auto row = std::static_pointer_cast<UIObject>(e->data);
            if (me && row) me->Pick(me->list_->GetChildIndex(row.get()));
        });
    }
    list_->SetSize(width(), 0);
    list_->SetNumItems(static_cast<int>(items.size()));
    float rowH = 0;
    for (int i = 0; i < list_->numChildren(); ++i) {
        auto row = list_->GetChildAt(i);
        row->SetText(items[i]);
        // The last row's height stands for all of them when the list's height is worked out.
        rowH = row->height();
    }
    list_->SetSelectedIndex(selected_);
    // At least one row is shown, whatever visibleItemCount says. With 20 items, a count of 10 and
    // rows 24 high, the list is 240 high and scrolls.
    int shown = std::min(static_cast<int>(items.size()), visibleItemCount < 1 ? 1 : visibleItemCount);
    list_->SetHeight(shown * rowH);
    if (static_cast<int>(items.size()) > shown) list_->EnableScroll(true);
    Root::inst().ShowPopup(list_, this);
}

void DropDown::Close() {
    if (list_) Root::inst().HidePopup(list_.get());
}

void DropDown::Pick(int index) {
    // Closed before the event, so an "onChanged" handler finds the list hidden. The index is
    // checked afterwards because items may have been changed while the list was open.
    Close();
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    bool changed = index != selected_;
    selected_ = index;
    Refresh();
    if (changed) DispatchEvent("onChanged");
}

// The click handler is not attached here, as it needs weak_from_this, which works only once a
// shared pointer owns the menu. AddItemAt does it through Hook.
ContextMenu::ContextMenu() : list_(std::make_shared<ListView>()) {
    list_->name = "contextMenu";
    list_->selectionMode = SelectionMode::None;
    list_->SetWidth(120);
}

// The list may outlive the menu (a script holding contentPane): its handler finds the menu weakly.
void ContextMenu::Hook() {
    // A second handler would run the item's callback twice for one click.
    if (hooked_) return;
    hooked_ = true;
    std::weak_ptr<EventSource> self = weak_from_this();
    list_->On("onClickItem").AddInternal([self](const std::shared_ptr<EventInfo>& e) {
        if (auto m = std::static_pointer_cast<ContextMenu>(self.lock())) m->ClickItem(e);
    });
}

void ContextMenu::ClickItem(const std::shared_ptr<EventInfo>& e) {
    auto row = std::static_pointer_cast<UIObject>(e->data);
    // A click on a grayed row does nothing and leaves the menu open.
    if (!row || row->grayed) return;
    ItemCallback cb;
    // The callback is copied out, so it stays valid even if it clears the menu's items while
    // running.
    for (auto& [o, c] : callbacks_)
        if (o == row.get()) cb = c;
    // Hiding comes first, so the callback can open another popup without this Hide following it.
    if (hideOnClickItem) Hide();
    if (!cb) return;
    auto ctx = MakeEvent("onClickMenu", row.get());
    ctx->data = row;
    try {
        cb(ctx);
    } catch (const std::exception& ex) {
        engine::Debug::LogError("menu item " + row->name + " callback threw: " + ex.what());
    }
}

// Root is handed the list itself, so a menu destroyed while showing must take it off the screen.
ContextMenu::~ContextMenu() {
    Hide();
}

// The child count includes separators, so the new item lands after them too.
std::shared_ptr<Button> ContextMenu::AddItem(const std::string& caption, ItemCallback callback) {
    return AddItemAt(caption, list_->numChildren(), std::move(callback));
}

std::shared_ptr<Button> ContextMenu::AddItemAt(const std::string& caption, int index, ItemCallback callback) {
    Hook();
    auto row = std::dynamic_pointer_cast<Button>(list_->GetFromPool());
    if (!row) return nullptr;
    row->name = caption;
    row->SetText(caption);
    // A row from the pool may still carry the grayed or hidden state of its former item.
    row->grayed = false;
    row->visible = true;
    list_->AddChildAt(row, index);
    callbacks_.emplace_back(row.get(), std::move(callback));
    // The height is the bottom edge of the last child: y 48 plus height 24 gives 72.
    list_->SetHeight(list_->numChildren() > 0 ? list_->GetChildAt(list_->numChildren() - 1)->y() +
                                                    list_->GetChildAt(list_->numChildren() - 1)->height()
                                              : 0);
    return row;
}

// A separator is a child without an entry in callbacks_: it takes up an index for AddItemAt and
// GetItemName but is not counted by itemCount.
void ContextMenu::AddSeperator() {
    auto line = std::make_shared<Shape>();
    line->name = "";
    line->DrawRect(list_->width(), 2, 0, {0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    line->touchable = false;
    list_->AddChild(line);
}

void ContextMenu::RemoveItem(const std::string& caption) {
    auto row = list_->GetChild(caption);
    if (!row) return;
    // The entry must go before the row returns to the pool: the same row object may serve a later
    // item, and a stale entry would match its address.
    std::erase_if(callbacks_, [&](auto& p) { return p.first == row.get(); });
    list_->RemoveChildToPool(row);
}

void ContextMenu::ClearItems() {
    callbacks_.clear();
    list_->RemoveChildren(0, -1, false);
}

// Items added with an empty callback count as well, since AddItemAt stores an entry for each.
int ContextMenu::itemCount() const {
    return static_cast<int>(callbacks_.size());
}

void ContextMenu::SetItemGrayed(const std::string& caption, bool grayed) {
    if (auto row = list_->GetChild(caption)) row->grayed = grayed;
}

void ContextMenu::SetItemVisible(const std::string& caption, bool visible) {
    if (auto row = list_->GetChild(caption)) {
        row->visible = visible;
        // visible is a plain field, so changing it moves nothing until the list is laid out again.
        list_->Layout();
    }
}

std::string ContextMenu::GetItemName(int index) const {
    auto row = list_->GetChildAt(index);
    return row ? row->name : std::string();
}

// Without a target the list is put at the touch position first; with one, its position is left to
// ShowPopup.
void ContextMenu::Show(const UIObject* target) {
    if (!target) {
        auto p = StageInput::touchPosition();
        list_->SetXY(p.x, p.y);
    }
    Root::inst().ShowPopup(list_, target);
}

void ContextMenu::Hide() {
    Root::inst().HidePopup(list_.get());
}

bool ContextMenu::isShowing() const {
    return Root::inst().IsPopupShown(list_.get());
}

}  // namespace kit::ui
