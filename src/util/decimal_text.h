#pragma once
// Reading a decimal number text (digits, one point, an exponent) whatever the locale.
#include <optional>
#include <string_view>

namespace mrv {

// The value of `text` in the form [-]digits[.digits][(e|E)[+|-]digits] (std::from_chars' general form),
// rounded to the nearest double; a magnitude past the largest double reads as infinity and one below the
// smallest as zero (both with the text's sign). Nothing for a text that is not wholly such a number.
std::optional<double> ParseDecimalText(std::string_view text);

}  // namespace mrv
