#pragma once
// Trims an input field's text to a length budget in which wide characters count twice; bind Check to
// the field's change event.
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/ui/input_field.h"

enum class SplitType { ASCII = 1, GB = 2, Unicode = 3, UTF8 = 4 };

class InputLengthLimit : public engine::Behaviour {
  public:
    SplitType m_SplitType = SplitType::ASCII;
    engine::Ref<engine::InputField> input;
    int limieCount = 0;

    // Finds the field and takes its character limit as the budget.
    void Start() override;
    void Check();
    std::string GetSplitName(int checkType) const;
    std::string SplitNameByASCII(const std::string& text) const;
    std::string SplitNameByGB(const std::string& text) const;
    std::string SplitNameByUnicode(const std::string& text) const;
    std::string SplitNameByUTF8(const std::string& text) const;
};
