#pragma once
// Plain drawn widgets: a filled rectangle or ellipse with an outline, and a picture of a texture.
#include <memory>

#include "engine/math/color.h"
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class TextureObject;

class Shape : public UIObject {
  public:
    enum class Kind { Empty = 0, Rect = 1, Ellipse = 2 };
    Kind kind = Kind::Empty;
    float lineSize = 0;
    engine::Color lineColor{0, 0, 0, 1};
    engine::Color fillColor{1, 1, 1, 1};
    void DrawRect(float w, float h, float line, engine::Color lineC, engine::Color fill);
    void DrawEllipse(float w, float h, engine::Color fill);
    void Clear() { kind = Kind::Empty; }
    // The fill colour, the colour scripts usually change.
    engine::Color color() const { return fillColor; }
    void SetColor(engine::Color c) { fillColor = c; }
    bool ContainsLocal(engine::Vector2 p) const override;
};

class Picture : public UIObject {
  public:
    enum class Fill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };
    std::shared_ptr<TextureObject> texture;
    engine::Color color{1, 1, 1, 1};
    Fill fillMethod = Fill::None;
    float fillAmount = 1;
    bool flipX = false, flipY = false;
    // Sizes the picture to its texture.
    void SetNativeSize();
};

}  // namespace kit::ui
