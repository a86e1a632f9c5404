/*
 * Keeps the object tree and works out world poses from local ones on demand. Nodes store local
 * values plus raw pointers to parent and children; world values come from walking up parent_, so
 * nothing in world space is cached or can go stale. Changes to the local values end in Touch,
 * which reports them to the whole subtree. A node's parent_ and its parent's children_ must always
 * agree, which is why SetParent and Detach change both sides together.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/base/debug.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
// A zero scale has no inverse. The 0 returned here keeps the division from producing infinity or
// NaN, and collapses that axis to 0.
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}
Vector3 DivScale(Vector3 a, Vector3 b) {
    return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)};
}
}  // namespace

Ref<Transform> Transform::parent() const {
    if (IsDestroyed() || !parent_) return {};
    return parent_->SelfRef<Transform>();
}

Ref<Transform> Transform::root() const {
    if (IsDestroyed()) return {};
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t)->SelfRef<Transform>();
}

Ref<Transform> Transform::GetChild(int index) const {
    if (IsDestroyed() || index < 0 || index >= childCount()) return {};
    return children_[static_cast<size_t>(index)]->SelfRef<Transform>();
}

// Walks one name per round: "a/b" finds child a, then b below it. Empty parts are skipped, so
// "a//b" means the same, and an empty path gives null. Among children of the same name the first
// one is taken, with no return to try the others.
Ref<Transform> Transform::Find(std::string_view path) const {
    if (IsDestroyed()) return {};
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (!c->IsDestroyed() && c->objectName() == part) {
                next = c;
                break;
            }
        if (!next) return {};
        cur = next;
    }
    if (cur == this) return {};
    return const_cast<Transform*>(cur)->SelfRef<Transform>();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_ || IsDestroyed()) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts positions after this node was taken out. In A, B, C, D, moving A to 2
    // leaves B, C, D and gives B, C, A, D.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The count is one too high once this node is taken out, and the clamp brings it back: with
    // three children, 3 becomes 2, the end.
    if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent removes each child from children_.
    auto kids = children_;
    for (Transform* c : kids) c->SetParent(static_cast<Transform*>(nullptr), true);
}

void Transform::Detach() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
}

void Transform::SetParent(const Ref<Transform>& p, bool stays) {
    if (p.get() && p->IsDestroyed()) return;
    SetParent(p.get(), stays);
}

void Transform::SetParent(Transform* p, bool stays) {
    if (IsDestroyed() || p == parent_) return;
    // IsChildOf counts the node itself, so p == this is refused too. A cycle would make the walks
    // up parent_ endless.
    if (p && p->IsChildOf(this)) {
        Debug::LogError("Transform.SetParent: '" + objectName() +
                        "' cannot become a child of itself or its descendant");
        return;
    }
    // The world pose, and the former root below, are read through parent_, so both must be taken
    // before Detach clears it.
    Vector3 wp = position(), ws = lossyScale();
    Quaternion wr = rotation();
    GameObject* go = go_;
    if (!p && parent_ && go) {
        // Leaving a hierarchy: keep the scene of the former root.
        GameObject* root = go->RootObject();
        go->scene_ = root->scene_;
        go->dontDestroy_ = root->dontDestroy_;
    }
    Detach();
    if (p) {
        parent_ = p;
        p->children_.push_back(this);
    }
    if (stays) {
        SetPosition(wp);
        SetRotation(wr);
        // World scale is the per-axis product up the tree, so the local one is the quotient: a
        // world scale of 6 under a parent of 2 gives 3. Written directly, as the Touch below
        // reports it.
        localScale_ = parent_ ? DivScale(ws, parent_->lossyScale()) : ws;
    }
    Touch();
    if (go) go->RefreshActive();
}

// Recurses into the children because their world poses depend on this one. The loop runs over the
// live list, so a listener must not add or remove listeners of this transform from
// OnTransformChanged.
void Transform::Touch() {
    ++changeVersion_;
    for (TransformListener* l : listeners_) l->OnTransformChanged();
    for (Transform* c : children_) c->Touch();
}

Transform::~Transform() {
    // The list is emptied first, so a listener that calls RemoveListener from OnTransformGone does
    // not disturb the loop.
    std::vector<TransformListener*> gone = std::move(listeners_);
    listeners_.clear();
    for (TransformListener* l : gone) l->OnTransformGone();
}

void Transform::AddListener(TransformListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void Transform::RemoveListener(TransformListener* l) {
    std::erase(listeners_, l);
}

void Transform::SetLocalPosition(Vector3 p) {
    if (IsDestroyed()) return;
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    if (IsDestroyed()) return;
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    if (IsDestroyed()) return;
    localScale_ = s;
    Touch();
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    if (IsDestroyed()) return;
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    if (IsDestroyed()) return;
    // The world rotation is parent * local, so the local one is inverse(parent) * world.
    // Normalizing removes rounding error that would build up over repeated products.
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    Touch();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then moves, and repeats this in each parent. Unrotated, with scale 2 and
// position 1 on x, a point at x = 3 lands at 1 + 2 * 3 = 7.
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, outermost parent first: with the same values, x = 7
// gives (7 - 1) / 2 = 3. An axis with zero scale gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return DivScale(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformDirection(Vector3 d) const {
    return Quaternion::Inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Translate(Vector3 d) {
    SetPosition(position() + d);
}

void Transform::Rotate(Vector3 e) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * Quaternion::Euler(e));
}

}  // namespace engine
