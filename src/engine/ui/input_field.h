#pragma once
// Single-line input field. Typed text arrives from the event system while the field is selected; the
// character limit counts characters (UTF-8 code points), 0 meaning none.
#include <functional>
#include <string>

#include "engine/math/color.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextInputHandler {
  public:
    enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4 };
    using OnChangeEvent = UIEvent<const std::string&>;
    using SubmitEvent = UIEvent<const std::string&>;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    OnChangeEvent onValueChanged;
    SubmitEvent onEndEdit;
    // Called for each typed character (one UTF-8 sequence); returns the text to insert, empty to drop it.
    std::function<std::string(const std::string& text, int charIndex, const std::string& added)>
        onValidateInput;

  protected:
    void ReleaseCallbacks() override {
        onValueChanged.RemoveAllListeners();
        onEndEdit.RemoveAllListeners();
        onValidateInput = nullptr;
    }

  public:
    // The caret drawn after the text while the field has the focus: blinks per second (0: steady),
    // width in pixels, colour.
    float caretBlinkRate = 0.85f;
    int caretWidth = 1;
    Color caretColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    // Whether the caret shows now (focused, and in the visible half of its blink since the focus came).
    bool caretVisible() const;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); the change event runs when the text changed.
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int n);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnTextInput(const std::string& text) override;

    // Number of characters (code points) of a UTF-8 text.
    static int CharCount(const std::string& s);

  private:
    void Apply(std::string t, bool notify);
    std::string Clamp(std::string t) const;
    bool Accepts(const std::string& ch, int index) const;
    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
    float focusTime_ = 0;  // unscaled time the focus came
};

}  // namespace engine
