/*
 * Places a node in its parent and converts points between the spaces of a node, its parent and the
 * top of its tree. The setters pass differences to the change hooks, and only for real changes.
 * Going up, a point is scaled and rotated about the pivot, then shifted; going down undoes those
 * steps in reverse, so the two conversions must be changed together.
 */
#include "kit/ui_toolkit/display_node.h"

#include <cmath>

#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

void DisplayNode::SetXY(float x, float y) {
    float dx = x - x_, dy = y - y_;
    if (dx == 0 && dy == 0) return;
    x_ = x, y_ = y;
    OnPositionChanged(dx, dy);
}

void DisplayNode::SetSize(float w, float h) {
    // Clamping comes before the comparison, so a negative width on a node already 0 wide counts as
    // no change.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    float dw = w - width_, dh = h - height_;
    if (dw == 0 && dh == 0) return;
    width_ = w, height_ = h;
    OnSizeChanged(dw, dh);
}

// A detached tree ends at its own topmost node, which is not the root, and gives false.
bool DisplayNode::onStage() const {
    const DisplayNode* n = this;
    while (n->parent_) n = n->parent_;
    return n == &Root::inst();
}

engine::Vector2 DisplayNode::LocalToParent(engine::Vector2 p) const {
    // The pivot is a fraction of the size. With width 100, pivotX 0.5, scaleX 2, x 10 and no
    // rotation or parent, local 0 maps to 10 + 50 - 100 = -40.
    float px = pivotX * width_, py = pivotY * height_;
    float lx = (p.x - px) * scaleX, ly = (p.y - py) * scaleY;
    if (rotation != 0) {
        float r = rotation * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
        float rx = lx * c - ly * s, ry = lx * s + ly * c;
        lx = rx, ly = ry;
    }
    engine::Vector2 out{x_ + px + lx, y_ + py + ly};
    if (parent_) {
        auto o = parent_->childOffset();
        out.x += o.x, out.y += o.y;
    }
    return out;
}

engine::Vector2 DisplayNode::ParentToLocal(engine::Vector2 p) const {
    if (parent_) {
        auto o = parent_->childOffset();
        p.x -= o.x, p.y -= o.y;
    }
    float px = pivotX * width_, py = pivotY * height_;
    float lx = p.x - x_ - px, ly = p.y - y_ - py;
    if (rotation != 0) {
        float r = -rotation * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
        float rx = lx * c - ly * s, ry = lx * s + ly * c;
        lx = rx, ly = ry;
    }
    // A zero scale cannot be undone, so that axis falls back to the pivot instead of dividing by
    // zero.
    lx = scaleX != 0 ? lx / scaleX : 0;
    ly = scaleY != 0 ? ly / scaleY : 0;
    return {lx + px, ly + py};
}

engine::Vector2 DisplayNode::LocalToGlobal(engine::Vector2 p) const {
    for (const DisplayNode* n = this; n; n = n->parent_) p = n->LocalToParent(p);
    return p;
}

engine::Vector2 DisplayNode::GlobalToLocal(engine::Vector2 p) const {
    std::vector<const DisplayNode*> chain;
    for (const DisplayNode* n = this; n; n = n->parent_) chain.push_back(n);
    // Runs from the topmost node down, because each step needs the point in that node's parent
    // space.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ParentToLocal(p);
    return p;
}

// The right and bottom edges are outside, so neighbours that touch never both contain a point, and
// an empty node contains none.
bool DisplayNode::ContainsLocal(engine::Vector2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_;
}

EventSource* DisplayNode::eventParent() const {
    return parent_;
}

}  // namespace kit::ui
