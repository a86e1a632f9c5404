#pragma once
// A page controller of a panel: named pages, one selected. Changing the page shows the widgets tied to it,
// plays the transitions tied to the change, and fires onChanged.
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_toolkit/events.h"

namespace kit::ui {

class Panel;
class UIObject;

class PageController : public EventSource {
  public:
    std::string name;
    explicit PageController(Panel* owner) : owner_(owner) {}
    Panel* parent() const { return owner_; }

    int AddPage(const std::string& page);
    void RemovePage(const std::string& page);
    void ClearPages();
    int pageCount() const { return static_cast<int>(pages_.size()); }
    std::string GetPageName(int index) const;
    int GetPageIndex(const std::string& page) const;
    bool HasPage(const std::string& page) const { return GetPageIndex(page) >= 0; }

    int selectedIndex() const { return selected_; }
    // Out of range is ignored; the same page again changes nothing.
    void SetSelectedIndex(int index);
    std::string selectedPage() const { return GetPageName(selected_); }
    void SetSelectedPage(const std::string& page) { SetSelectedIndex(GetPageIndex(page)); }
    int previousIndex() const { return previous_; }
    std::string previousPage() const { return GetPageName(previous_); }

    // `obj` is visible only on these pages.
    void AddVisibleGear(const std::shared_ptr<UIObject>& obj, const std::vector<std::string>& pages);
    // Plays the panel's transition when the page changes from one of `from` to one of `to` (empty: any).
    void AddPlayAction(const std::string& transition, const std::vector<std::string>& from,
                       const std::vector<std::string>& to);
    void Detach() { owner_ = nullptr; }

  private:
    void Apply();
    struct Gear {
        std::weak_ptr<UIObject> obj;
        std::vector<std::string> pages;
    };
    struct Action {
        std::string transition;
        std::vector<std::string> from, to;
    };
    Panel* owner_;
    std::vector<std::string> pages_;
    int selected_ = -1, previous_ = -1;
    std::vector<Gear> gears_;
    std::vector<Action> actions_;
};

}  // namespace kit::ui
