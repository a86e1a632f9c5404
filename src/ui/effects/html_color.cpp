/*
 * Turns colour texts into 32-bit colours and blends two such colours. A leading '#' selects the
 * hex path and anything else is looked up in a table of names, ignoring case in both; a text that
 * fits neither gives nullopt.
 */
#include "ui/effects/html_color.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct Named {
    const char* name;
    engine::Color32 c;
};
// Names must be lower case, because the input is lowered before the comparison.
constexpr Named kNames[] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}}};

// Value of one hex digit, or -1, which the parser relies on to reject a text before it combines
// digits.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<engine::Color32> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        for (const auto& n : kNames)
            if (lower == n.name) return n.c;
        return std::nullopt;
    }
    std::string_view h = text.substr(1);
    for (char c : h)
        if (Hex(c) < 0) return std::nullopt;
    // Six or eight digits only: the short forms ("#F80") are not colour texts here.
    if (h.size() != 6 && h.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t v[4] = {0, 0, 0, 255};
    // Two digits make one channel: "#FF8000" gives 255, then 8 * 16 + 0 = 128, then 0.
    for (size_t i = 0; i < h.size() / 2; ++i)
        v[i] = static_cast<uint8_t>(Hex(h[2 * i]) * 16 + Hex(h[2 * i + 1]));
    return engine::Color32(v[0], v[1], v[2], v[3]);
}

engine::Color32 LerpColor32(engine::Color32 a, engine::Color32 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The difference is computed as int, so it may be negative for a falling channel. From 0 to
    // 255 at 0.5 the result is 127.
    auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(static_cast<int>(x + (y - x) * t)); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}
