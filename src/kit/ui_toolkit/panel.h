#pragma once
// A panel: a container made from a package item (or by hand) with page controllers, named transitions
// and an optional scroller that moves its children inside its rectangle.
#include <memory>
#include <string>
#include <vector>

#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class PageController;
class Timeline;
class Scroller;

class Panel : public Container {
  public:
    Panel();
    ~Panel() override;

    std::shared_ptr<PageController> AddController(const std::string& name);
    std::shared_ptr<PageController> GetController(const std::string& name) const;
    std::shared_ptr<PageController> GetControllerAt(int index) const;
    int numControllers() const { return static_cast<int>(controllers_.size()); }
    void RemoveController(const PageController* c);

    // The transition of that name, made when missing.
    std::shared_ptr<Timeline> AddTransition(const std::string& name);
    std::shared_ptr<Timeline> GetTransition(const std::string& name) const;
    int numTransitions() const { return static_cast<int>(transitions_.size()); }

    // Turns scrolling on (children move inside the rectangle and are clipped to it) or off.
    void EnableScroll(bool on);
    const std::shared_ptr<Scroller>& scrollPane() const { return scroller_; }

    engine::Vector2 childOffset() const override;
    void Dispose() override;

  protected:
    void OnChildrenChanged() override;
    void OnSizeChanged(float dw, float dh) override;

  private:
    std::vector<std::shared_ptr<PageController>> controllers_;
    std::vector<std::shared_ptr<Timeline>> transitions_;
    std::shared_ptr<Scroller> scroller_;
    bool scrollHooked_ = false;
};

}  // namespace kit::ui
