#pragma once
// A group of sibling widgets: the members move with it and are hidden with it; it draws nothing itself.
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class WidgetGroup : public UIObject {
  public:
    // Members are the siblings whose group is this one.
    std::vector<std::shared_ptr<UIObject>> members() const;
    UIObject* HitTest(engine::Vector2) override { return nullptr; }

  protected:
    void OnPositionChanged(float dx, float dy) override;
};

}  // namespace kit::ui
