/*
 * Moves and sizes a widget after the targets it is linked to. Add stores the link here and enters
 * the owner in the target's followers_; OnTargetMoved and OnTargetResized turn a target's change
 * into a shift or a new size. The owner stands in a target's followers_ once, however many links
 * join the two, so the entry may go only with the last link.
 */
#include "kit/ui_toolkit/layout_links.h"

#include <algorithm>

#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

LayoutLinks::~LayoutLinks() {
    // When the owner is being destroyed its weak pointers have already expired and no longer
    // compare equal to owner_, so expired entries are erased too.
    for (auto& l : links_)
        if (auto t = l.target.lock())
            std::erase_if(t->followers_, [&](auto& w) { return w.expired() || w.lock().get() == owner_; });
}

void LayoutLinks::Add(const std::shared_ptr<UIObject>& target, LinkType type, bool usePercent) {
    if (!target || target.get() == owner_) return;
    // A repeated link changes nothing: the first one keeps its usePercent and its ratios.
    for (auto& l : links_)
        if (l.raw == target.get() && l.type == type) return;
    Link l{target, target.get(), type, usePercent, 1, 1};
    // An owner 50 wide on a target 200 wide gets 0.25. A target of zero width leaves the ratio at
    // 1 and avoids dividing by zero.
    if (target->width() > 0) l.ratioW = owner_->width() / target->width();
    if (target->height() > 0) l.ratioH = owner_->height() / target->height();
    links_.push_back(l);
    bool known = false;
    for (auto& w : target->followers_) known = known || w.lock().get() == owner_;
    if (!known) {
        if (auto self = std::static_pointer_cast<UIObject>(owner_->weak_from_this().lock()))
            target->followers_.push_back(self);
    }
}

void LayoutLinks::Unfollow(const UIObject* target) {
    // Must run after the links were erased from links_, or the link being removed would count as
    // one that remains.
    for (auto& l : links_)
        if (l.raw == target) return;  // other links to it remain
    if (auto* t = const_cast<UIObject*>(target))
        std::erase_if(t->followers_, [&](auto& w) { return w.expired() || w.lock().get() == owner_; });
}

void LayoutLinks::Remove(const UIObject* target, LinkType type) {
    bool had = std::erase_if(links_, [&](const Link& l) { return l.raw == target && l.type == type; }) > 0;
    if (had) Unfollow(target);
}

void LayoutLinks::ClearFor(const UIObject* target) {
    bool had = std::erase_if(links_, [&](const Link& l) { return l.raw == target; }) > 0;
    if (had) Unfollow(target);
}

void LayoutLinks::ClearAll() {
    auto links = std::move(links_);
    links_.clear();
    for (auto& l : links)
        if (auto t = l.target.lock())
            std::erase_if(t->followers_, [&](auto& w) { return w.expired() || w.lock().get() == owner_; });
}

bool LayoutLinks::Contains(const UIObject* target) const {
    return std::any_of(links_.begin(), links_.end(), [&](const Link& l) { return l.raw == target; });
}

namespace {
bool Horizontal(LinkType t) {
    // Relies on the order of LinkType: horizontal edges first, then vertical ones, then the size
    // links, which match neither test and so ignore a move.
    return t <= LinkType::RightToRight;
}
bool Vertical(LinkType t) {
    return t >= LinkType::TopToTop && t <= LinkType::BottomToBottom;
}
}  // namespace

void LayoutLinks::OnTargetMoved(const UIObject* target, float dx, float dy) {
    // Children already move with their parent: only links to siblings follow a move.
    if (owner_->parent() == target) return;
    float mx = 0, my = 0;
    for (auto& l : links_) {
        if (l.raw != target) continue;
        // Assigned, not added: with both LeftToLeft and RightToRight to one target, a move of 5
        // shifts the owner by 5, not 10.
        if (Horizontal(l.type)) mx = dx;
        if (Vertical(l.type)) my = dy;
    }
    if (mx != 0 || my != 0) owner_->SetXY(owner_->x() + mx, owner_->y() + my);
}

void LayoutLinks::OnTargetResized(const UIObject* target, float dw, float dh) {
    float mx = 0, my = 0, w = owner_->width(), h = owner_->height();
    for (auto& l : links_) {
        if (l.raw != target) continue;
        // A resize keeps the target's left and top in place: with dw 40 its centre moves 20 and
        // its right edge 40. Links to the left or top edge fall to the default and do not shift.
        switch (l.type) {
            case LinkType::LeftToCenter:
            case LinkType::CenterToCenter:
            case LinkType::RightToCenter:
                mx = dw / 2;
                break;
            case LinkType::LeftToRight:
            case LinkType::RightToLeft:
            case LinkType::RightToRight:
                mx = dw;
                break;
            case LinkType::TopToMiddle:
            case LinkType::MiddleToMiddle:
            case LinkType::BottomToMiddle:
                my = dh / 2;
                break;
            case LinkType::TopToBottom:
            case LinkType::BottomToTop:
            case LinkType::BottomToBottom:
                my = dh;
                break;
            case LinkType::Width:
                // For an owner 50 wide and a target growing from 200 to 300, the ratio 0.25 gives
                // 75, while the plain link adds the 100 and gives 150.
                w = l.percent ? target->width() * l.ratioW : w + dw;
                break;
            case LinkType::Height:
                h = l.percent ? target->height() * l.ratioH : h + dh;
                break;
            case LinkType::Size:
                w = l.percent ? target->width() * l.ratioW : w + dw;
                h = l.percent ? target->height() * l.ratioH : h + dh;
                break;
            default:
                break;
        }
    }
    if (mx != 0 || my != 0) owner_->SetXY(owner_->x() + mx, owner_->y() + my);
    owner_->SetSize(w, h);
}

}  // namespace kit::ui
