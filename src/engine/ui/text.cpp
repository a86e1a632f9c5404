/*
 * Lays text out as quads on a fixed advance. Lines splits the string into glyphs for both the
 * preferred sizes and OnPopulateMesh, so measured and drawn widths agree. Lines break only at
 * newlines; the rectangle positions the text but does not wrap or clip it.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct Glyph {
    bool visible;
    float advance;
};

// Splits UTF-8 text into lines of glyphs.
std::vector<std::vector<Glyph>> Lines(const std::string& s, float size) {
    std::vector<std::vector<Glyph>> lines(1);
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte counts as one, so the loop still advances.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back({c != ' ' && c != '\t' && c != '\r', n == 1 ? size * 0.5f : size});
        i += n;
    }
    return lines;
}

float Width(const std::vector<Glyph>& line) {
    float w = 0;
    for (const auto& g : line) w += g.advance;
    return w;
}

}  // namespace

void Text::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    SetVerticesDirty();
}

float Text::preferredWidth() const {
    float w = 0;
    for (const auto& l : Lines(text_, static_cast<float>(fontSize))) w = std::max(w, Width(l));
    return w;
}

float Text::preferredHeight() const {
    // Lines returns one empty line for empty text, which would otherwise count as a full line's
    // height.
    if (text_.empty()) return 0;
    return static_cast<float>(Lines(text_, static_cast<float>(fontSize)).size()) * fontSize * lineSpacing;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    auto rt = rectTransform();
    if (!rt || text_.empty()) return;
    Rect r = rt->rect();
    float size = static_cast<float>(fontSize);
    auto lines = Lines(text_, size);
    float lineH = size * lineSpacing;
    int a = static_cast<int>(alignment);
    // The enum is a 3 by 3 grid in row order: MiddleRight is 5, so column 2 and row 1.
    int col = a % 3, row = a / 3;
    float total = lines.size() * lineH;
    // y grows upwards: two lines of 14 centred on 0 start at 14 and end at -14.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total / 2 : r.yMin() + total;
    for (size_t li = 0; li < lines.size(); ++li) {
        float w = Width(lines[li]);
        float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
        float y1 = top - li * lineH, y0 = y1 - size;
        for (const auto& g : lines[li]) {
            if (g.visible) AddQuad(vh, x, y0, x + g.advance, y1);
            x += g.advance;
        }
    }
}

}  // namespace engine
