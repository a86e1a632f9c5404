/*
 * Works out a group's members afresh from the parent's children on each call, and passes a move of
 * the group on to them.
 */
#include "kit/ui_toolkit/widget_group.h"

namespace kit::ui {

std::vector<std::shared_ptr<UIObject>> WidgetGroup::members() const {
    std::vector<std::shared_ptr<UIObject>> out;
    if (!parent()) return out;
    for (auto& c : parent()->children())
        if (c.get() != this && c->group() == this) out.push_back(c);
    return out;
}

void WidgetGroup::OnPositionChanged(float dx, float dy) {
    for (auto& m : members()) m->SetXY(m->x() + dx, m->y() + dy);
    UIObject::OnPositionChanged(dx, dy);
}

}  // namespace kit::ui
