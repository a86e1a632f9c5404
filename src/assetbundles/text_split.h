#pragma once
// Small line and field splitting helpers for the catalogue readers (no copies of the whole text).
#include <string_view>
#include <vector>

namespace mrv {

// Calls f for each piece between '\n' (the last piece too, even when empty).
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    std::size_t pos = 0;
    while (true) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            f(text.substr(pos));
            return;
        }
        f(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
}

// Splits at every sep.
inline std::vector<std::string_view> SplitFields(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        std::size_t p = line.find(sep, pos);
        if (p == std::string_view::npos) {
            out.push_back(line.substr(pos));
            return out;
        }
        out.push_back(line.substr(pos, p - pos));
        pos = p + 1;
    }
}

// The first two fields; false when the line has fewer than two.
inline bool FirstTwoFields(std::string_view line, char sep, std::string_view& a, std::string_view& b) {
    std::size_t p = line.find(sep);
    if (p == std::string_view::npos) return false;
    a = line.substr(0, p);
    std::size_t q = line.find(sep, p + 1);
    b = q == std::string_view::npos ? line.substr(p + 1) : line.substr(p + 1, q - p - 1);
    return true;
}

}  // namespace mrv
