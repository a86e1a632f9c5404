#pragma once
// Drawing of the toolkit through the engine's UI pass: each widget on the root keeps a scene object under
// one overlay canvas "UIRoot" (a rectangle placed like the widget, with an image or a text where the
// widget shows one), and Sync() brings those objects in line with the widgets once per frame.
namespace kit::ui {

class UIRenderer {
  public:
    static void Sync();
};

}  // namespace kit::ui
