/*
 * Implements text measuring, mark parsing and typing for the text widgets, on top of a small UTF-8
 * decoder and encoder. Setting a text, style or auto-size ends in Fit(), which measures
 * displayText(); subclasses change what is measured by overriding that method, so whatever it
 * returns must be ready before Fit() runs. Typing and deleting work on code points rather than
 * bytes and go back through SetText(), so the size follows each edit. Focus is not stored in the
 * entry but asked from StageInput.
 */
#include "kit/ui_toolkit/text_view.h"

#include <algorithm>

#include "engine/render/text_measure.h"
#include "kit/ui_toolkit/stage_input.h"
#include "kit/ui_toolkit/ui_config.h"

namespace kit::ui {

// The lead byte gives the length and each following byte adds six bits. For C3 A9, n is 2, C3 & 1F
// leaves 3, and (3 << 6) | 29 gives E9.
std::vector<uint32_t> Utf8Points(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A byte that cannot lead, or a sequence cut off by the end of the text, becomes a point
        // of its own; stepping one byte keeps the loop moving.
        if (n == 0 || i + n > s.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            ok = ok && (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3f);
        }
        // With a bad continuation byte only the lead is consumed, so the bytes after it are
        // decoded afresh and a valid character there is not lost.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Picks the shortest form by range: 20AC is below 10000, so it takes three bytes, E2 82 AC.
std::string Utf8Encode(const std::vector<uint32_t>& points) {
    std::string s;
    for (uint32_t cp : points) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xc0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xe0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            s += static_cast<char>(0xf0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    return s;
}

std::string TextStyle::effectiveFont() const {
    return font.empty() ? UIConfig::defaultFont : font;
}

void TextView::SetText(const std::string& t) {
    text_ = t;
    Fit();
}

void TextView::SetTextFormat(const TextStyle& f) {
    format_ = f;
    if (format_.size < 1) format_.size = 1;
    Fit();
}

void TextView::SetAutoSize(AutoSizeType a) {
    autoSize_ = a;
    Fit();
}

float TextView::MeasureLine(const std::string& line, int size) {
    // As drawn, through the font chain; on the fixed advance only where no font is installed.
    if (float drawn = engine::MeasureTextLine(line, size); drawn >= 0) return drawn;
    float w = 0;
    // At size 12, an ASCII letter followed by an accented one measures 6 + 12 = 18.
    for (uint32_t cp : Utf8Points(line)) w += cp < 0x80 ? size * 0.5f : static_cast<float>(size);
    return w;
}

namespace {
std::vector<std::string> Lines(const std::string& s) {
    // Starts with one line, so an empty text counts as one line and a trailing newline adds an
    // empty one.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}
}  // namespace

float TextView::textWidth() const {
    float w = 0;
    for (auto& l : Lines(displayText())) w = std::max(w, MeasureLine(l, format_.size));
    return w;
}

float TextView::textHeight() const {
    std::string d = displayText();
    // An empty text keeps the height of one line, so an auto-sized widget does not collapse.
    if (d.empty()) return static_cast<float>(format_.size);
    size_t n = singleLine ? 1 : Lines(d).size();
    // Spacing goes only between lines: three lines at size 12 with spacing 3 give 36 + 6 = 42.
    return static_cast<float>(n * format_.size + (n - 1) * format_.lineSpacing);
}

void TextView::Fit() {
    if (autoSize_ == AutoSizeType::Both)
        SetSize(textWidth(), textHeight());
    else if (autoSize_ == AutoSizeType::Height)
        SetHeight(textHeight());
}

void RichTextView::SetText(const std::string& t) {
    // Marks are [name] or [name=value] and their closing [/name]; an unknown mark stays as text.
    plain_.clear();
    links_.clear();
    static const char* kMarks[] = {"b", "i", "u", "color", "size", "url"};
    std::string linkUrl;
    bool inLink = false;
    for (size_t i = 0; i < t.size();) {
        if (t[i] == '[') {
            size_t close = t.find(']', i);
            if (close != std::string::npos) {
                std::string tag = t.substr(i + 1, close - i - 1);
                bool ending = !tag.empty() && tag[0] == '/';
                std::string name = ending ? tag.substr(1) : tag.substr(0, tag.find('='));
                // Known marks are skipped in the plain text, but only url leaves a record; the
                // others are stripped without storing their values. A bracket that is never closed
                // also stays as text.
                if (std::find(std::begin(kMarks), std::end(kMarks), name) != std::end(kMarks)) {
                    if (name == "url" && !ending) {
                        size_t eq = tag.find('=');
                        linkUrl = eq == std::string::npos ? "" : tag.substr(eq + 1);
                        inLink = true;
                        links_.push_back({linkUrl, ""});
                    } else if (name == "url") {
                        // A link without an address uses its own text as the address, known only
                        // once the closing mark is reached.
                        if (inLink && links_.back().url.empty()) links_.back().url = links_.back().text;
                        inLink = false;
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        plain_ += t[i];
        if (inLink) links_.back().text += t[i];
        ++i;
    }
    // Must come last: the base call measures displayText(), which is the plain text built above.
    // The stored text keeps its marks.
    TextView::SetText(t);
}

void RichTextView::ClickLink(int index) {
    if (index < 0 || index >= static_cast<int>(links_.size())) return;
    auto ctx = MakeEvent("onClickLink", this);
    ctx->text = links_[index].url;
    BubbleEvent(ctx);
}

TextEntry::TextEntry() {
    touchable = true;
    // An entry keeps the size it was given instead of growing with what is typed.
    autoSize_ = AutoSizeType::None;
    On("onTouchBegin").AddInternal([this](const std::shared_ptr<EventInfo>&) { SetFocus(true); });
}

std::string TextEntry::displayText() const {
    if (text_.empty()) return promptText;
    if (!password) return text_;
    // One star per code point, so a multi-byte character does not show as several.
    return std::string(Utf8Points(text_).size(), '*');
}

// A leading ^ inverts the set: with "^0-9", a 5 is in the range and so refused. A dash with
// nothing after it is an ordinary character.
bool TextEntry::Allowed(uint32_t cp) const {
    if (restrict.empty()) return true;
    auto set = Utf8Points(restrict);
    size_t i = 0;
    bool negate = !set.empty() && set[0] == '^';
    if (negate) i = 1;
    bool in = false;
    for (; i < set.size(); ++i) {
        if (i + 2 < set.size() && set[i + 1] == '-') {
            in = in || (cp >= set[i] && cp <= set[i + 2]);
            i += 2;
        } else {
            in = in || cp == set[i];
        }
    }
    return in != negate;
}

void TextEntry::InsertText(const std::string& typed) {
    if (!editable) return;
    auto now = Utf8Points(text_);
    for (uint32_t cp : Utf8Points(typed)) {
        // The limit counts code points and keeps what fits: with a limit of 5, typing "xyz" after
        // "abcd" gives "abcdx".
        if (maxLength > 0 && static_cast<int>(now.size()) >= maxLength) break;
        if (cp == '\n' && singleLine) continue;
        if (Allowed(cp)) now.push_back(cp);
    }
    std::string next = Utf8Encode(now);
    // If the filter or limit refused everything, there is no onChanged.
    if (next == text_) return;
    SetText(next);
    DispatchEvent("onChanged");
}

void TextEntry::DeleteBackward() {
    if (!editable || text_.empty()) return;
    auto now = Utf8Points(text_);
    now.pop_back();
    SetText(Utf8Encode(now));
    DispatchEvent("onChanged");
}

void TextEntry::Submit() {
    auto ctx = MakeEvent("onSubmit", this);
    // Carries the real text, not the stars or the prompt shown on screen.
    ctx->text = text_;
    DispatchEvent(ctx);
}

bool TextEntry::focused() const {
    return StageInput::focus().get() == this;
}

void TextEntry::SetFocus(bool on) {
    // This also stops an unfocused entry from clearing the focus of another one when it is told to
    // lose its own.
    if (on == focused()) return;
    // The stage keeps the one focused entry; only an entry it can hold on to can be it.
    auto self = std::static_pointer_cast<TextEntry>(weak_from_this().lock());
    if (self) StageInput::SetFocus(on ? self : nullptr);
}

}  // namespace kit::ui
