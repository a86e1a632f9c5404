/*
 * Keeps a list of page names and a selected index, and pushes the selection out to the tied
 * widgets. A real page change goes in a fixed order: indexes, widget visibility, transitions of
 * the owner, then onChanged, so handlers already see the new state. Adding or removing pages
 * updates visibility but plays nothing and fires nothing.
 */
#include "kit/ui_toolkit/page_controller.h"

#include <algorithm>

#include "kit/ui_toolkit/panel.h"
#include "kit/ui_toolkit/timeline.h"

namespace kit::ui {

int PageController::AddPage(const std::string& page) {
    pages_.push_back(page);
    // The first page becomes the selected one, without onChanged.
    if (selected_ < 0) selected_ = 0;
    Apply();
    return pageCount() - 1;
}

void PageController::RemovePage(const std::string& page) {
    int i = GetPageIndex(page);
    if (i < 0) return;
    pages_.erase(pages_.begin() + i);
    // With pages up and down and index 1 selected, removing down selects 0; removing the only page
    // leaves -1, which means none.
    if (selected_ >= pageCount()) selected_ = pageCount() - 1;
    Apply();
}

void PageController::ClearPages() {
    pages_.clear();
    selected_ = previous_ = -1;
}

std::string PageController::GetPageName(int index) const {
    return index >= 0 && index < pageCount() ? pages_[index] : std::string();
}

int PageController::GetPageIndex(const std::string& page) const {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void PageController::SetSelectedIndex(int index) {
    // An unknown name given to SetSelectedPage arrives here as -1 and is dropped.
    if (index < 0 || index >= pageCount() || index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    Apply();
    auto in = [](const std::vector<std::string>& set, const std::string& p) {
        return set.empty() || std::find(set.begin(), set.end(), p) != set.end();
    };
    if (owner_)
        for (auto& a : actions_)
            if (in(a.from, previousPage()) && in(a.to, selectedPage()))
                if (auto t = owner_->GetTransition(a.transition)) t->Play();
    DispatchEvent("onChanged");
}

void PageController::AddVisibleGear(const std::shared_ptr<UIObject>& obj,
                                    const std::vector<std::string>& pages) {
    if (!obj) return;
    // Gears hold the widget weakly, so a controller doesn't keep it alive.
    gears_.push_back({obj, pages});
    Apply();
}

void PageController::AddPlayAction(const std::string& transition, const std::vector<std::string>& from,
                                   const std::vector<std::string>& to) {
    actions_.push_back({transition, from, to});
}

// An empty page list hides the widget on every named page, unlike the empty lists of a play
// action. If a widget has several gears, the last one added decides.
void PageController::Apply() {
    std::string page = selectedPage();
    for (auto& g : gears_)
        if (auto o = g.obj.lock())
            o->visible = std::find(g.pages.begin(), g.pages.end(), page) != g.pages.end();
}

}  // namespace kit::ui
