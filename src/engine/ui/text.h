#pragma once
// Text element. Its mesh has one quad per visible character, laid out on a fixed advance (half the font
// size for one-byte characters, the full size for wider ones), so mesh effects and layout code see
// positions that follow the text, the alignment and the rectangle.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Whether lines break at the rectangle's width (Wrap) or run past it (Overflow).
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

class Text : public Graphic {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string t);
    std::string font = "Arial";
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    // Size the text needs on the fixed advance.
    float preferredWidth() const;
    float preferredHeight() const;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    std::string text_;
};

}  // namespace engine
