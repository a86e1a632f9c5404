#pragma once
// The short texts the updaters show during launch, by key.
#include <string>
#include <string_view>

class LanguageManager {
  public:
    // The text of `key`, or the empty text for an unknown key.
    static const std::string& get(std::string_view key);
};
