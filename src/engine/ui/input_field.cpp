/*
 * Edits a UTF-8 string character by character and tracks whether the field has focus. Selection, a
 * left click or submit leads to ActivateInputField, and OnTextInput accepts characters only while
 * focused. Text changes go through Apply, which clamps the length, updates the shown text and
 * placeholder and notifies listeners. Losing the selection or a second submit ends the edit
 * through DeactivateInputField.
 */
#include "engine/ui/input_field.h"

#include <cctype>
#include <cmath>

#include "engine/frame/time.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Reads the length of a UTF-8 sequence from its first byte: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4
// is 14, so 3. Stray bytes count as 1, so loops always advance.
size_t SeqLen(unsigned char c) {
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

}  // namespace

int InputField::CharCount(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += SeqLen(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

void InputField::Awake() {
    Selectable::Awake();
    if (textComponent) textComponent->SetText(text_);
}

std::string InputField::Clamp(std::string t) const {
    if (characterLimit_ <= 0) return t;
    size_t i = 0;
    // Cuts between characters, not bytes: with limit 2, "aéb" moves i to 1 and then 3, and the
    // first 3 bytes stay.
    for (int n = 0; i < t.size() && n < characterLimit_; ++n) i += SeqLen(static_cast<unsigned char>(t[i]));
    // A truncated last sequence can push i past the end; the test keeps resize from growing the
    // string.
    if (i < t.size()) t.resize(i);
    return t;
}

void InputField::Apply(std::string t, bool notify) {
    t = Clamp(std::move(t));
    // Unchanged text stops here, so a listener that sets the same text again does not loop.
    if (t == text_) return;
    text_ = std::move(t);
    if (textComponent) textComponent->SetText(text_);
    if (placeholder) placeholder->SetEnabled(text_.empty());
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string t) {
    Apply(std::move(t), true);
}
void InputField::SetTextWithoutNotify(std::string t) {
    Apply(std::move(t), false);
}

void InputField::SetCharacterLimit(int n) {
    characterLimit_ = n < 0 ? 0 : n;
    // Clamps the present text to the new limit; listeners hear of it only if it got shorter.
    SetText(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    // Activating a field that already has focus must not restart the blink.
    if (!focused_) focusTime_ = Time::unscaledTime();
    focused_ = true;
    // Typed text goes to the selected object: a field focused by a script must be it.
    if (!hasSelection()) Select();
}

bool InputField::caretVisible() const {
    if (!focused_ || !isActiveAndEnabled()) return false;
    if (caretBlinkRate <= 0) return true;
    // On for the first half of each blink, counted from the moment the focus came.
    double period = 1.0 / caretBlinkRate;
    // At a rate of 2 the period is 0.5 s; 1.3 s after focus t is 0.3, past the half of 0.25, so
    // the caret is hidden.
    double t = std::fmod(static_cast<double>(Time::unscaledTime() - focusTime_), period);
    return t < period / 2;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so a nested call returns early and onEndEdit fires once
    // per focus.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button == InputButton::Left) ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (focused_)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    // Ends the edit first, so onEndEdit listeners run before the base class handles the deselect.
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

// `index` counts characters, not bytes. Multi-byte characters pass only for Standard. For
// DecimalNumber "-1.5" is accepted, while a second '.' or a '-' after the start is refused.
bool InputField::Accepts(const std::string& ch, int index) const {
    if (ch.size() != 1) return contentType == ContentType::Standard;
    char c = ch[0];
    switch (contentType) {
        case ContentType::IntegerNumber:
            return std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && index == 0 && text_.find('-') == std::string::npos);
        case ContentType::DecimalNumber:
            return std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && text_.find('.') == std::string::npos) ||
                   (c == '-' && index == 0 && text_.find('-') == std::string::npos);
        case ContentType::Alphanumeric:
            return std::isalnum(static_cast<unsigned char>(c)) != 0;
        default:
            // Refuses control characters such as a newline but keeps the tab.
            return static_cast<unsigned char>(c) >= 0x20 || c == '\t';
    }
}

void InputField::OnTextInput(const std::string& typed) {
    if (!focused_ || !IsInteractable()) return;
    std::string t = text_;
    for (size_t i = 0; i < typed.size();) {
        // The min keeps a sequence cut off at the end of the input within bounds.
        size_t n = std::min(SeqLen(static_cast<unsigned char>(typed[i])), typed.size() - i);
        std::string ch = typed.substr(i, n);
        i += n;
        if (ch == "\b") {
            // Removes the last whole character.
            size_t end = t.size();
            while (end > 0 && (static_cast<unsigned char>(t[end - 1]) & 0xC0) == 0x80) --end;
            // For "aé" the scan steps back over one continuation byte to end = 2, and resizing to
            // 1 removes the lead byte as well.
            if (end > 0) t.resize(end - 1);
            SetText(t);
            t = text_;
            continue;
        }
        int index = CharCount(t);
        // Skips instead of stopping, so a later "\b" still works: with limit 3 and "abc", typing
        // "d\be" gives "abe".
        if (characterLimit_ > 0 && index >= characterLimit_) continue;
        if (!Accepts(ch, index)) continue;
        // The callback may replace the character, or reject it by returning an empty string.
        if (onValidateInput) ch = onValidateInput(t, index, ch);
        if (ch.empty()) continue;
        SetText(t + ch);
        t = text_;  // listeners may have changed it
    }
}

}  // namespace engine
