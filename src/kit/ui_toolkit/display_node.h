#pragma once
// What every visible thing of the toolkit has: a place in its parent (x, y: the top-left corner, y down),
// a size, a scale and a rotation about the pivot, alpha, visibility, touchability, and the events.
#include "engine/math/vector2.h"
#include "kit/ui_toolkit/events.h"

namespace kit::ui {

class Container;

class DisplayNode : public EventSource {
  public:
    float x() const { return x_; }
    float y() const { return y_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void SetXY(float x, float y);
    void SetX(float x) { SetXY(x, y_); }
    void SetY(float y) { SetXY(x_, y); }
    void SetSize(float w, float h);
    void SetWidth(float w) { SetSize(w, height_); }
    void SetHeight(float h) { SetSize(width_, h); }

    float scaleX = 1, scaleY = 1;
    void SetScale(float sx, float sy) { scaleX = sx, scaleY = sy; }
    float rotation = 0;            // degrees, clockwise on the screen
    float pivotX = 0, pivotY = 0;  // 0..1 of the size: the point scale and rotation keep in place
    void SetPivot(float px, float py) { pivotX = px, pivotY = py; }
    float alpha = 1;
    bool visible = true;
    bool touchable = true;

    Container* parent() const { return parent_; }
    // Reaches the toolkit's root through its parents.
    bool onStage() const;
    engine::Vector2 LocalToParent(engine::Vector2 p) const;
    engine::Vector2 ParentToLocal(engine::Vector2 p) const;
    engine::Vector2 LocalToGlobal(engine::Vector2 p) const;
    engine::Vector2 GlobalToLocal(engine::Vector2 p) const;
    // Whether a point in own coordinates is inside the shape (the rectangle unless a widget says else).
    virtual bool ContainsLocal(engine::Vector2 p) const;
    EventSource* eventParent() const override;

  protected:
    // Hooks after a change, with the change.
    virtual void OnPositionChanged(float dx, float dy) {}
    virtual void OnSizeChanged(float dw, float dh) {}
    Container* parent_ = nullptr;

  private:
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

}  // namespace kit::ui
