/*
 * Reads typed values out of a component's name and value texts. The getters walk the entries in
 * order, and the number and bool getters hand each matching text to a parser that returns nullopt
 * unless the whole text is valid, so a bad entry is passed over for a later one of the same name.
 * The number parser reduces the text to plain digits, point and exponent and leaves the conversion
 * to ParseDecimalText.
 */
#include "lua/lua_script_parms.h"

#include <charconv>
#include <limits>

#include "util/decimal_text.h"

namespace mrv {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// For " -1,000.25 " the spaces and the sign go first, plain becomes "1000.25" and the result is
// negated to -1000.25.
std::optional<double> ParseInvariantNumber(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (EqualsNoCase(s, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (EqualsNoCase(s, "nan")) return std::numeric_limits<double>::quiet_NaN();
    // Digits, group commas (only after a digit, only before the point), one point, an exponent.
    std::string plain;
    plain.reserve(s.size());
    size_t i = 0;
    bool digits = false;
    // Group sizes are not checked: "1,2,3" reads as 123, while ",5" stops here without a digit and
    // is refused.
    for (; i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && digits)); ++i) {
        if (s[i] != ',') plain.push_back(s[i]), digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        plain.push_back('.');
        for (++i; i < s.size() && IsDigit(s[i]); ++i) plain.push_back(s[i]), digits = true;
    }
    // "5." and ".5" pass; a lone "." or a bare sign does not.
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain.push_back(s[i++]);
        size_t start = i;
        for (; i < s.size() && IsDigit(s[i]); ++i) plain.push_back(s[i]);
        if (i == start) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // Too large reads as infinity and too small as zero, as the usual parsers do.
    std::optional<double> value = mrv::ParseDecimalText(plain);
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsNoCase(s, "true")) return true;
    if (EqualsNoCase(s, "false")) return false;
    return std::nullopt;
}

}  // namespace mrv

// With speed = "fast" followed by speed = "2" the result is 2. A result of 0 can also mean that no
// entry has the name.
double LuaScriptParms::getNumberParm(const std::string& parmName) const {
    for (const ParmInfo& p : parms)
        if (p.name == parmName)
            if (auto v = mrv::ParseInvariantNumber(p.value)) return *v;
    return 0;
}

bool LuaScriptParms::getBoolParm(const std::string& parmName) const {
    for (const ParmInfo& p : parms)
        if (p.name == parmName)
            if (auto v = mrv::ParseBool(p.value)) return *v;
    return false;
}

// Unlike the typed getters it stops at the first match, even when that value is empty.
std::string LuaScriptParms::getStringParm(const std::string& parmName) const {
    for (const ParmInfo& p : parms)
        if (p.name == parmName) return p.value;
    return {};
}
