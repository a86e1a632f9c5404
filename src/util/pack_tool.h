#pragma once
// Packed content: the light XOR scrambler of bundle files, GZip text packing, and copies of build output
// trees. The scrambler's positions, key bytes and the two key texts are build settings
// ("scrambler_positions", "scrambler_keys", "scrambler_default_key", "scrambler_key_xxxx",
// "scrambler_key_oooo"); the packing side and the client must share them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PackTool {
  public:
    // Created on first use from the build settings; read-only afterwards (safe from any thread).
    static PackTool& Instance();

    // Scrambles (isEncrypt) or unscrambles the bytes in place; the operation is its own inverse, isEncrypt
    // only orders the two XORs. Bytes outside the eight positions, and arrays shorter than the first
    // position, are left alone.
    static std::vector<uint8_t>& SimpleEncrypt(std::vector<uint8_t>& bytes, bool isEncrypt);
    static void SimpleEncrypt(std::span<uint8_t> bytes, bool isEncrypt);
    // Scrambles the one byte at Index (unchanged when Index is outside the array).
    static std::vector<uint8_t>& GetNewByte(std::vector<uint8_t>& bytes, int Index, bool isEncrypt);
    // XORs the byte at Index with the position's key byte only.
    std::vector<uint8_t>& GetNewByte(std::vector<uint8_t>& bytes, int Index) const;
    // The key byte of a position; the default key byte for any other position.
    uint8_t GetNewByteKey(int Index) const;

    // Every "*.assetbundle" under path (all depths) scrambled in place. False (logged) on the first failure.
    static bool EncryptAllFiles(const std::string& path);

    // GZip (RFC 1952). Both throw std::runtime_error with the cause. Decompress reads concatenated members
    // and refuses output beyond the "gzip_max_inflated_bytes" setting.
    static std::vector<uint8_t> Compress(std::span<const uint8_t> data);
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> data);
    static std::string CompressString(std::string_view str);    // Base64 of Compress(UTF-8 bytes)
    static std::string DecompressString(std::string_view str);  // throws also on bad Base64
    // Every file under path (all depths) replaced by CompressString of its text. False (logged) on failure.
    static bool CompressAllFiles(const std::string& path);

    static std::vector<uint8_t> AddByteToBeginning(std::span<const uint8_t> bytes, uint8_t newByte);

    // Copies the tree; a missing source copies nothing and succeeds. An existing target file is replaced
    // only with overwriteexisting, else the copy fails. False at the first failure, after what was copied.
    static bool CopyDirectory(const std::string& SourcePath, const std::string& DestinationPath,
                              bool overwriteexisting);
    // The same walk, copying only files whose path ends in ".assetbundle", ".mp4", `channel`,
    // "package_name.bytes" or "assetbundls_size.bytes" (once per matching ending, in that order).
    static bool CopyAssetBundleDirectory(const std::string& SourcePath, const std::string& DestinationPath,
                                         bool overwriteexisting, const std::string& channel);

    // Key texts of the scrambler (6 characters each).
    const std::string& xxxx() const { return xxxx_; }
    const std::string& oooo() const { return oooo_; }

  private:
    PackTool();
    void Apply(std::span<uint8_t> bytes, size_t index, uint8_t key, bool isEncrypt) const;

    std::vector<int> positions_;
    std::vector<uint8_t> keys_;
    uint8_t defaultKey_ = 0;
    std::string xxxx_, oooo_;
};
