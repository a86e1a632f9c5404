#pragma once
// One of the two key tables the bundle scrambling reads. Its six characters are the setting
// "scrambler_key_oooo": every build that reads the same packed files must carry the same value.
#include <string>

class Define {
  public:
    // Built on first use from the settings; a value that is not six characters long is logged and
    // padded or cut to six, so that readers never index past the table.
    static const std::u16string& oooo();
    static constexpr size_t kSize = 6;
};
