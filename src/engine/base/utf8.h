#pragma once
// UTF-8 decoding and encoding: the JSON reader and writer, text drawing and the byte-to-text helpers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The next code point of s at i (advanced); U+FFFD for a malformed sequence (one byte skipped).
uint32_t NextCodePoint(std::string_view s, size_t& i);
void AppendUtf8(std::string& out, uint32_t cp);
// Appends s with every malformed sequence replaced by U+FFFD, as decoding the bytes as text would.
void AppendValidUtf8(std::string& out, std::string_view s);

}  // namespace engine
