#pragma once
// A progress bar (a bar child "bar" as wide as the value's share) and a slider: a bar whose value follows
// a drag along it.
#include <memory>

#include "kit/ui_toolkit/panel.h"

namespace kit::ui {

class Shape;
class Tweener;

class ProgressBar : public Panel {
  public:
    float min() const { return min_; }
    float max() const { return max_; }
    float value() const { return value_; }
    void SetMin(float v) { min_ = v, Update(); }
    void SetMax(float v) { max_ = v, Update(); }
    void SetValue(float v);
    // Moves the value there over `duration` seconds of the game clock.
    std::shared_ptr<Tweener> TweenValue(float v, float duration);
    float percent() const;
    std::shared_ptr<Shape> barObject();

  protected:
    void OnSizeChanged(float dw, float dh) override;
    void Update();
    float min_ = 0, max_ = 100, value_ = 50;
    std::shared_ptr<Tweener> tween_;
};

class Slider : public ProgressBar {
  public:
    Slider();
    bool wholeNumbers = false;
    bool changeOnClick = true;

  private:
    void Drag(float globalX, float globalY);
    bool dragging_ = false;
};

}  // namespace kit::ui
