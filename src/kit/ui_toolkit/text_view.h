#pragma once
// Text widgets: a text in one style, with optional auto-size; a rich text with [b], [i], [color=#rrggbb],
// [size=n] and [url=...] marks; and a text entry with a length limit, a character filter, a password mode
// and a prompt. Text is measured as the engine draws it (its font chain); without fonts, on a fixed
// advance: half the size for a one-byte character, the full size for a wider one.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

enum class AlignType { Left = 0, Center = 1, Right = 2 };
enum class VertAlignType { Top = 0, Middle = 1, Bottom = 2 };
enum class AutoSizeType { None = 0, Both = 1, Height = 2 };

struct TextStyle {
    std::string font;  // empty: the toolkit's default font
    int size = 12;
    engine::Color color{0, 0, 0, 1};
    AlignType align = AlignType::Left;
    VertAlignType verticalAlign = VertAlignType::Top;
    bool bold = false, italic = false, underline = false;
    int lineSpacing = 3;
    // The font used: its own, else the default.
    std::string effectiveFont() const;
};

class TextView : public UIObject {
  public:
    TextView() { touchable = false; }
    std::string text() const override { return text_; }
    void SetText(const std::string& t) override;
    const TextStyle& textFormat() const { return format_; }
    void SetTextFormat(const TextStyle& f);
    AutoSizeType autoSize() const { return autoSize_; }
    void SetAutoSize(AutoSizeType a);
    bool singleLine = false;
    // What is drawn (marks stripped, a password hidden, the prompt of an empty entry).
    virtual std::string displayText() const { return text_; }
    float textWidth() const;
    float textHeight() const;
    static float MeasureLine(const std::string& line, int size);

  protected:
    void Fit();
    std::string text_;
    TextStyle format_;
    AutoSizeType autoSize_ = AutoSizeType::Both;
};

class RichTextView : public TextView {
  public:
    struct Link {
        std::string url, text;
    };
    std::string displayText() const override { return plain_; }
    void SetText(const std::string& t) override;
    const std::vector<Link>& links() const { return links_; }
    // What a click on link `index` does: onClickLink with the link's address as the event text.
    void ClickLink(int index);

  private:
    std::string plain_;
    std::vector<Link> links_;
};

class TextEntry : public TextView {
  public:
    TextEntry();
    int maxLength = 0;     // characters; 0: no limit
    std::string restrict;  // characters allowed, as a bracket class ("0-9a-f"); empty: any
    bool password = false;
    bool editable = true;
    std::string promptText;
    std::string displayText() const override;
    // Typing: the filter and the limit apply; onChanged fires when the text changed.
    void InsertText(const std::string& typed);
    void DeleteBackward();
    // The enter key: onSubmit.
    void Submit();
    // Whether it is the stage's focused entry (one at a time).
    bool focused() const;
    void SetFocus(bool on);

  private:
    bool Allowed(uint32_t cp) const;
};

// UTF-8 code points of a text (invalid bytes count as one point each).
std::vector<uint32_t> Utf8Points(const std::string& s);
std::string Utf8Encode(const std::vector<uint32_t>& points);

}  // namespace kit::ui
