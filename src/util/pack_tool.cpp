// The scrambler of PackTool; GZip is in pack_tool_gzip.cpp, tree copies in pack_tool_copy.cpp.
#include "util/pack_tool.h"

#include "core/build_settings.h"
#include "core/game_utility.h"
#include "core/game_utility_files.h"
#include "core/logger.h"

// The static is constructed once, on the first call, even if several threads arrive together.
// Settings changed after that call have no effect on the scrambler.
PackTool& PackTool::Instance() {
    static PackTool instance;
    return instance;
}

PackTool::PackTool() {
    using mrv::BuildSettings;
    std::vector<long long> pos = BuildSettings::GetIntList("scrambler_positions");
    std::vector<long long> keys = BuildSettings::GetIntList("scrambler_keys");
    // A wrong count is only logged; construction goes on with the pairs that exist.
    if (pos.size() != keys.size() || pos.size() != 8)
        Logger::LogError(
            "PackTool: scrambler_positions and scrambler_keys need 8 entries each, got {0} and {1}",
            pos.size(), keys.size());
    for (size_t i = 0; i < pos.size() && i < keys.size(); ++i) {
        // Skips the key together with its position, so that positions_ and keys_ stay parallel.
        if (pos[i] < 0 || pos[i] > INT32_MAX) continue;
        positions_.push_back(static_cast<int>(pos[i]));
        // Keeps the low 8 bits, so a setting of 300 becomes 44.
        keys_.push_back(static_cast<uint8_t>(keys[i]));
    }
    defaultKey_ = static_cast<uint8_t>(BuildSettings::GetInt("scrambler_default_key"));
    xxxx_ = BuildSettings::GetString("scrambler_key_xxxx");
    oooo_ = BuildSettings::GetString("scrambler_key_oooo");
    if (xxxx_.size() != 6 || oooo_.size() != 6)
        Logger::LogError("PackTool: scrambler_key_xxxx and scrambler_key_oooo need 6 characters each");
}

// If a position is listed twice, the first entry wins.
uint8_t PackTool::GetNewByteKey(int Index) const {
    for (size_t i = 0; i < positions_.size(); ++i)
        if (positions_[i] == Index) return keys_[i];
    return defaultKey_;
}

void PackTool::Apply(std::span<uint8_t> bytes, size_t index, uint8_t key, bool isEncrypt) const {
    // Even positions take the first character of xxxx, odd ones the second of oooo.
    const std::string& text = index % 2 == 0 ? xxxx_ : oooo_;
    const size_t at = index % 2 == 0 ? 0 : 1;
    // A text that is too short gives 0, which leaves the byte unchanged in the XOR.
    const uint8_t ch = at < text.size() ? static_cast<uint8_t>(text[at]) : 0;
    uint8_t& b = bytes[index];
    // Both orders give the same byte: 0x41 with character 0x10 and key 0x03 becomes 0x52 either
    // way.
    if (isEncrypt) {
        b ^= ch;
        b ^= key;
    } else {
        b ^= key;
        b ^= ch;
    }
}

void PackTool::SimpleEncrypt(std::span<uint8_t> bytes, bool isEncrypt) {
    const PackTool& t = Instance();
    for (size_t i = 0; i < t.positions_.size(); ++i) {
        const auto pos = static_cast<size_t>(t.positions_[i]);
        // Apply indexes without a check, so its callers must test the bounds.
        if (pos < bytes.size()) t.Apply(bytes, pos, t.keys_[i], isEncrypt);
    }
}

std::vector<uint8_t>& PackTool::SimpleEncrypt(std::vector<uint8_t>& bytes, bool isEncrypt) {
    SimpleEncrypt(std::span<uint8_t>(bytes), isEncrypt);
    return bytes;
}

std::vector<uint8_t>& PackTool::GetNewByte(std::vector<uint8_t>& bytes, int Index, bool isEncrypt) {
    if (Index < 0 || static_cast<size_t>(Index) >= bytes.size()) return bytes;
    const PackTool& t = Instance();
    // Unlike SimpleEncrypt this changes a byte at any index within the array, using the default
    // key where no position matches.
    t.Apply(bytes, static_cast<size_t>(Index), t.GetNewByteKey(Index), isEncrypt);
    return bytes;
}

std::vector<uint8_t>& PackTool::GetNewByte(std::vector<uint8_t>& bytes, int Index) const {
    if (Index >= 0 && static_cast<size_t>(Index) < bytes.size())
        bytes[static_cast<size_t>(Index)] ^= GetNewByteKey(Index);
    return bytes;
}

// Since scrambling is its own inverse, a second run over the same folder restores the files. After
// a failure the files already handled stay scrambled, so a plain rerun would unscramble those.
bool PackTool::EncryptAllFiles(const std::string& path) {
    auto files = GameUtility::GetSpecifyFilesInFolder(path, "*.assetbundle");
    if (!files) return false;
    for (const auto& file : *files) {
        std::vector<uint8_t> bytes;
        std::string err;
        if (!mrv::ReadWholeFile(file, bytes, &err) ||
            !mrv::AtomicWriteFile(file, SimpleEncrypt(bytes, true), &err)) {
            Logger::LogError("EncryptAllFiles failed! path = {0} with err = {1}", file, err);
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> PackTool::AddByteToBeginning(std::span<const uint8_t> bytes, uint8_t newByte) {
    std::vector<uint8_t> out;
    out.reserve(bytes.size() + 1);
    out.push_back(newByte);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
