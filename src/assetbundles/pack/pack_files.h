#pragma once
// Small file helpers of the content build: whole-file reads, writes that leave an unchanged file alone, the
// size list and the MD5 text of a file's bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrv::pack {

bool ReadFileBytes(const std::filesystem::path& p, std::vector<uint8_t>& out, std::string& error);
// Writes through a temporary beside the file and renames it over; false with a message on failure.
bool WriteFileBytes(const std::filesystem::path& p, const void* data, std::size_t size, std::string& error);
inline bool WriteFileText(const std::filesystem::path& p, std::string_view text, std::string& error) {
    return WriteFileBytes(p, text.data(), text.size(), error);
}

// 32 lower-case hex digits.
std::string Md5Hex(const void* data, std::size_t size);

// "name,KiB\n" lines, the size rounded up to whole KiB.
std::string WriteSizeList(const std::vector<std::pair<std::string, uint64_t>>& files);

}  // namespace mrv::pack
