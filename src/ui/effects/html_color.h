#pragma once
// HTML colour texts: "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "teal", ...); nothing else.
#include <optional>
#include <string_view>

#include "engine/ui/vertex_helper.h"

std::optional<engine::Color32> ParseHtmlColor(std::string_view text);
// Per channel from a to b at t (0..1), each channel cut to an integer.
engine::Color32 LerpColor32(engine::Color32 a, engine::Color32 b, float t);
