/*
 * Decides whether one dotted version text is newer than another. Both texts are split at the dots,
 * the first three parts are parsed as integers and compared from left to right, and further parts
 * are ignored. No state is kept between calls.
 */
#include "update/build_utils.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "core/logger.h"

namespace {

// Empty parts are kept: "1..3" gives "1", "" and "3", and an empty text gives one empty part. The
// parts are views into the argument.
std::vector<std::string_view> SplitDots(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = s.find('.', start);
        parts.push_back(
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Decimal 32-bit integer with optional surrounding blanks and sign.
std::optional<int> ParseInt(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: "12a" stops at the "a" and is refused, as is a number too
    // large for int.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

bool BuildUtils::CheckIsNewVersion(std::string_view sourceVersion, std::string_view targetVersion) {
    auto src = SplitDots(sourceVersion);
    auto dst = SplitDots(targetVersion);
    if (src.size() < 3 || dst.size() < 3) return false;
    std::array<int, 3> a{}, b{};
    for (int i = 0; i < 3; ++i) {
        auto x = ParseInt(src[i]);
        auto y = ParseInt(dst[i]);
        if (!x || !y) {
            std::string bad(x ? dst[i] : src[i]);
            Logger::LogError("parse version error. clientversion: {0} serverversion: {1}\n {2}\n{3}",
                             std::string(sourceVersion), std::string(targetVersion),
                             "Input string was not in a correct format: '" + bad + "'",
                             "at BuildUtils.CheckIsNewVersion");
            return false;
        }
        a[i] = *x;
        b[i] = *y;
    }
    // The first differing part decides, as numbers: from 1.9.9 to 1.10.0 the second parts are 9
    // and 10, so the target is newer.
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i]) return b[i] > a[i];
    return false;
}
