#pragma once
// SHA-1 digests (FIPS 180-4) as 40 lowercase hexadecimal digits. A fresh hasher per call.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

class HashUtil {
  public:
    // Throws std::runtime_error when the file cannot be opened or read.
    static std::string GetHashByFilePath(const std::string& path);
    // From the stream's current position to its end; the stream is closed afterwards.
    static std::string Get(std::ifstream& fs);
    static std::string Get(std::string_view s);  // the UTF-8 bytes of s
    static std::string Get(std::span<const uint8_t> data);
    static std::string ToHexString(std::span<const uint8_t> bytes);  // "" for no bytes
};
