#pragma once
// The scroll pane of a panel: a view (the panel's size) over the content (its children's bounds, or a
// size set by a virtual list). The position stays within 0..content-view; dragging the panel scrolls it;
// every change fires onScroll on the panel.
#include <cstdint>
#include <memory>

namespace kit::ui {

class EventInfo;
class Panel;
class UIObject;
class Tweener;

class Scroller {
  public:
    explicit Scroller(Panel* owner);
    ~Scroller();

    float posX() const { return posX_; }
    float posY() const { return posY_; }
    void SetPosX(float v, bool ani = false);
    void SetPosY(float v, bool ani = false);
    float percX() const;
    float percY() const;
    void SetPercX(float p, bool ani = false);
    void SetPercY(float p, bool ani = false);
    float viewWidth() const;
    float viewHeight() const;
    float contentWidth() const;
    float contentHeight() const;
    // A fixed content size (virtual lists); negative: from the children again.
    void SetContentSize(float w, float h) { fixedW_ = w, fixedH_ = h, Clamp(); }
    void ScrollTop(bool ani = false) { SetPosY(0, ani); }
    void ScrollBottom(bool ani = false) { SetPosY(contentHeight(), ani); }
    void ScrollLeft(bool ani = false) { SetPosX(0, ani); }
    void ScrollRight(bool ani = false) { SetPosX(contentWidth(), ani); }
    // Scrolls the least needed to show `obj` (a child of the panel); with setFirst it goes to the top.
    void ScrollToView(const UIObject* obj, bool ani = false, bool setFirst = false);
    bool IsChildInView(const UIObject* obj) const;
    bool isDragged() const { return dragging_; }
    // Dragging, from the panel's touch events.
    void TouchBegin(const EventInfo& e, EventInfo& mutableEvent);
    void TouchMove(const EventInfo& e);
    void TouchEnd() { dragging_ = false; }
    float scrollStep = 25;
    bool touchEffect = true;
    // Content changed: the position is clamped again.
    void Clamp();
    void Detach();

  private:
    void MoveTo(float x, float y, bool ani);
    void Set(float x, float y);
    Panel* owner_;
    float posX_ = 0, posY_ = 0, fixedW_ = -1, fixedH_ = -1;
    bool dragging_ = false;
    float dragX_ = 0, dragY_ = 0, startX_ = 0, startY_ = 0;
    std::shared_ptr<Tweener> tweenX_, tweenY_;
};

}  // namespace kit::ui
