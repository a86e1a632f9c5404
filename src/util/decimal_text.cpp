#include "util/decimal_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace mrv {

namespace {

// For a well-formed text that from_chars found out of range: whether it overflows (rather than
// underflows). Decided by the decimal exponent of its first significant digit, as a text can have any
// number of digits on either side of its exponent.
bool Overflows(std::string_view s) {
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    int64_t lead = 0;
    bool found = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (found) {
            ++lead;
        } else if (s[i] != '0') {
            found = true;
        }
    }
    if (i < s.size() && s[i] == '.') {
        int64_t pos = 0;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            ++pos;
            if (!found && s[i] != '0') {
                found = true;
                lead = -pos;
            }
        }
    }
    if (!found) return false;  // all zeros cannot be out of range
    int64_t exp = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            if (exp < 1'000'000'000) exp = exp * 10 + (s[i] - '0');
        if (neg) exp = -exp;
    }
    return lead + exp > 0;
}

}  // namespace

std::optional<double> ParseDecimalText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (end != last) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        const bool negative = text.front() == '-';
        const double magnitude = Overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace mrv
