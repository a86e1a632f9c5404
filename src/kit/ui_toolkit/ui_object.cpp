#include "kit/ui_toolkit/ui_object.h"

#include <algorithm>

namespace kit::ui {

void UIObject::RemoveFromParent() {
    if (parent_) parent_->Detach(this);
}

void UIObject::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    RemoveFromParent();
}

Container::~Container() {
    for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<UIObject> Container::GetChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<UIObject> Container::GetChild(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c;
    return nullptr;
}

void Container::AddChild(const std::shared_ptr<UIObject>& child) {
    if (!child || child.get() == this || child->disposed_) return;
    child->RemoveFromParent();
    child->parent_ = this;
    children_.push_back(child);
}

void Container::Detach(UIObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto keep = *it;  // the child may be last owned here
    children_.erase(it);
    keep->parent_ = nullptr;
}

void Container::RemoveChild(const std::shared_ptr<UIObject>& child, bool dispose) {
    if (!child || child->parent_ != this) return;
    Detach(child.get());
    if (dispose) child->Dispose();
}

void Container::RemoveChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    if (begin < 0) begin = 0;
    for (int i = end; i >= begin; --i) {
        if (i >= numChildren()) continue;  // disposing a child may have removed others
        auto c = children_[i];
        Detach(c.get());
        if (dispose) c->Dispose();
    }
}

void Container::Dispose() {
    if (disposed_) return;
    RemoveChildren(0, -1, true);
    UIObject::Dispose();
}

Root& Root::inst() {
    static std::shared_ptr<Root> root = std::make_shared<Root>();
    return *root;
}

}  // namespace kit::ui
