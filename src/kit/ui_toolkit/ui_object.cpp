/*
 * Implements the widget tree: single widgets with their state, links and disposal, and containers
 * that own their children in drawing order. Children are held by shared pointers, while the way
 * back to the parent is a raw pointer that Detach and the container's destructor clear. Moving or
 * resizing a widget first lets its followers adjust through their layout links and then dispatches
 * an event. Disposal runs from the children up, and hit tests go from the front child to the back.
 */
#include "kit/ui_toolkit/ui_object.h"

#include <algorithm>

#include "kit/ui_toolkit/layout_links.h"
#include "kit/ui_toolkit/widget_group.h"

namespace kit::ui {

UIObject::UIObject() = default;
UIObject::~UIObject() = default;

void UIObject::SetEnabled(bool on) {
    // Also overwrites any grayed state set by hand.
    enabled_ = on;
    grayed = !on;
}

LayoutLinks& UIObject::relations() {
    // Made on first use; a widget without links carries none, which is why the change handlers
    // check the pointer.
    if (!relations_) relations_ = std::make_unique<LayoutLinks>(this);
    return *relations_;
}

WidgetGroup* UIObject::group() const {
    // The lock is released on return, so the pointer does not keep the group alive.
    return group_.lock().get();
}

void UIObject::SetGroup(const std::shared_ptr<WidgetGroup>& g) {
    group_ = g;
}

bool UIObject::effectiveVisible() const {
    if (!visible) return false;
    auto g = group_.lock();
    // A widget that is its own group stops here instead of recursing forever. Parents are not
    // asked; the callers walk the tree themselves.
    return !g || g.get() == this || g->effectiveVisible();
}

void UIObject::RemoveFromParent() {
    if (parent_) parent_->Detach(this);
}

void UIObject::Center() {
    const DisplayNode* p = parent_ ? static_cast<const DisplayNode*>(parent_) : &Root::inst();
    // The casts drop the fraction to land on whole units: a width of 50 in a parent of 101 gives
    // 25, not 25.5.
    SetXY(static_cast<float>(static_cast<int>((p->width() - width()) / 2)),
          static_cast<float>(static_cast<int>((p->height() - height()) / 2)));
}

void UIObject::Dispose() {
    if (disposed_) return;
    // Set first, so a Dispose reached again from the steps below returns at once.
    disposed_ = true;
    if (relations_) relations_->ClearAll();
    // This drops the parent's reference, so the caller must hold its own for the remaining steps
    // to run on a live widget; RemoveChildren keeps one in `c`.
    RemoveFromParent();
    RemoveEventListeners();
    data.reset();
    if (!displayObject.IsNull()) engine::Object::Destroy(displayObject);
    displayObject = {};
}

UIObject* UIObject::HitTest(engine::Vector2 global) {
    if (disposed_ || !effectiveVisible() || !touchable || !enabled_) return nullptr;
    return ContainsLocal(GlobalToLocal(global)) ? this : nullptr;
}

void UIObject::OnPositionChanged(float dx, float dy) {
    // A copy of weak pointers: links may change during the calls, and followers that have died are
    // skipped.
    auto followers = followers_;
    for (auto& w : followers)
        if (auto f = w.lock(); f && f->relations_) f->relations_->OnTargetMoved(this, dx, dy);
    DispatchEvent("onPositionChanged");
}

void UIObject::OnSizeChanged(float dw, float dh) {
    auto followers = followers_;
    for (auto& w : followers)
        if (auto f = w.lock(); f && f->relations_) f->relations_->OnTargetResized(this, dw, dh);
    DispatchEvent("onSizeChanged");
}

Container::~Container() {
    // Children can outlive the container through other owners and must not keep a pointer to it.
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

std::shared_ptr<UIObject> Container::GetChildByPath(const std::string& path) const {
    const Container* at = this;
    std::shared_ptr<UIObject> found;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        // For "a.b" the first pass takes "a" and the second "b", where the count runs to the end
        // of the string. If a name before the last belongs to a widget that is no container, `at`
        // becomes null and the result is null.
        found = at ? at->GetChild(path.substr(start, dot - start)) : nullptr;
        if (!found || dot == std::string::npos) return found;
        at = dynamic_cast<const Container*>(found.get());
        start = dot + 1;
    }
}

int Container::GetChildIndex(const UIObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void Container::AddChild(const std::shared_ptr<UIObject>& child) {
    AddChildAt(child, numChildren());
}

void Container::AddChildAt(const std::shared_ptr<UIObject>& child, int index) {
    if (!child || child.get() == this || child->disposed_ || disposed_) return;
    // A container never goes inside its own subtree.
    for (const Container* p = this; p; p = p->parent_)
        if (p == child.get()) return;
    if (child->parent_ == this) {
        SetChildIndex(child.get(), index);
        return;
    }
    auto keep = child;  // NOLINT(performance-unnecessary-copy-initialization): holds it while it moves
    // Must come before parent_ is set, because it detaches through the old parent and clears the
    // pointer.
    keep->RemoveFromParent();
    keep->parent_ = this;
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    OnChildrenChanged();
}

void Container::SetChildIndex(const UIObject* child, int index) {
    int at = GetChildIndex(child);
    if (at < 0) return;
    auto keep = children_[at];
    children_.erase(children_.begin() + at);
    // The index counts in the list without the child: moving A to 1 in A, B, C gives B, A, C, and
    // to 2 gives B, C, A.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    OnChildrenChanged();
}

void Container::Detach(UIObject* child) {
    // Lists shrink and pools take rows from the end: searching from there makes emptying a list linear.
    auto rit = std::find_if(children_.rbegin(), children_.rend(), [&](auto& c) { return c.get() == child; });
    if (rit == children_.rend()) return;
    // A reverse iterator's base is one past its element, hence the step back.
    auto it = std::prev(rit.base());
    auto keep = *it;  // the child may be last owned here
    children_.erase(it);
    keep->parent_ = nullptr;
    // Off the tree, off the screen: the drawing pass only visits what hangs on the root.
    if (!keep->displayObject.IsNull()) keep->displayObject->SetActive(false);
    OnChildrenChanged();
}

void Container::RemoveChild(const std::shared_ptr<UIObject>& child, bool dispose) {
    if (!child || child->parent_ != this) return;
    Detach(child.get());
    if (dispose) child->Dispose();
}

void Container::RemoveChildAt(int index, bool dispose) {
    RemoveChild(GetChildAt(index), dispose);
}

void Container::RemoveChildren(int begin, int end, bool dispose) {
    // On an empty container this makes `end` -1, so the loop does not run.
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    if (begin < 0) begin = 0;
    // Going backwards keeps the lower indices valid as children leave.
    for (int i = end; i >= begin; --i) {
        if (i >= numChildren()) continue;  // disposing a child may have removed others
        auto c = children_[i];
        Detach(c.get());
        if (dispose) c->Dispose();
    }
}

void Container::Dispose() {
    if (disposed_) return;
    // Before the base call, which sets the disposed flag and would otherwise leave the children
    // undisposed.
    RemoveChildren(0, -1, true);
    UIObject::Dispose();
}

UIObject* Container::HitTest(engine::Vector2 global) {
    if (disposed_ || !effectiveVisible() || !touchable || !enabled()) return nullptr;
    engine::Vector2 local = GlobalToLocal(global);
    bool inside = ContainsLocal(local);
    if (clipChildren && !inside) return nullptr;
    // The last child is drawn on top, so it is asked first. Without clipChildren, children outside
    // this rectangle can still be hit.
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto c = children_[i];  // a copy: hit tests never change the list, but stay safe
        if (UIObject* hit = c->HitTest(global)) return hit;
    }
    return opaque && inside ? this : nullptr;
}

}  // namespace kit::ui
