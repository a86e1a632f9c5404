#pragma once
// Composite formatting with indexed holes: "{0}", "{1:F2}", "{{" and "}}" — the message shape used by every
// log line and dialog text of the host. Numbers print in the invariant culture.
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string ToDisplayString(std::string_view s);
std::string ToDisplayString(const char* s);
std::string ToDisplayString(const std::string& s);
std::string ToDisplayString(bool b);    // "True" / "False"
std::string ToDisplayString(double d);  // shortest text that reads back the same value
std::string ToDisplayString(float f);
std::string ToDisplayString(long long v);
std::string ToDisplayString(unsigned long long v);
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string ToDisplayString(T v) {
    if constexpr (std::is_signed_v<T>)
        return ToDisplayString(static_cast<long long>(v));
    else
        return ToDisplayString(static_cast<unsigned long long>(v));
}
inline std::string ToDisplayString(char c) {
    return std::string(1, c);
}

// Formats one argument with a format item such as "F2", "D4", "X", "N0". Unknown items give the plain text.
std::string ApplyFormatItem(const std::string& plain, std::string_view item);

// Replaces the indexed holes. A hole whose index has no argument, or a malformed brace, leaves the
// text from that point unchanged (no exception: log lines must never throw).
std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return std::string(format);
    } else {
        return FormatIndexed(format, std::vector<std::string>{ToDisplayString(args)...});
    }
}

}  // namespace engine
