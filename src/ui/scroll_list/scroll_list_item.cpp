#include "ui/scroll_list/scroll_list_item.h"

bool SameData(const ScrollListDataPtr& a, const ScrollListDataPtr& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    // Both ways: data of one kind may know how to compare with the other (a script's number with an
    // integer of SetItemCount) while the other does not.
    return a->Equals(*b) || b->Equals(*a);
}

bool ScrollListInt::Equals(const ScrollListData& other) const {
    auto* o = dynamic_cast<const ScrollListInt*>(&other);
    return o && o->value == value;
}

void ScrollListItem::Awake() {
    rectTransform = engine::RectTransform::Ensure(gameObjectPtr());
}

float ScrollListItem::width() const {
    return rectTransform ? rectTransform->rect().width : 0;
}
float ScrollListItem::height() const {
    return rectTransform ? rectTransform->rect().height : 0;
}

void ScrollListItem::SetWidth(float w) {
    if (rectTransform && rectTransform->rect().width != w)
        rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
}

void ScrollListItem::SetHeight(float h) {
    if (rectTransform && rectTransform->rect().height != h)
        rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
}
