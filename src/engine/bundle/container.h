#pragma once
// The bundle container: header (magic, version, counts and sizes), asset table (type, name, place of the
// payload), then the payloads. See docs/content-format.md. The reader checks every size and offset before
// use; the writer produces the same bytes for the same list of assets.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AssetType : uint8_t {
    TextAsset = 1,
    Texture2D = 2,
    Sprite = 3,
    AudioClip = 4,
    Prefab = 5,
    AnimationClip = 6,
    Material = 7,
    Mesh = 8,
    Manifest = 9,
};
std::string_view AssetTypeName(AssetType t);
bool IsKnownAssetType(uint8_t t);

namespace container {
inline constexpr char kMagic[8] = {'M', 'R', 'V', 'B', 'N', 'D', 'L', '\0'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr uint32_t kMaxAssets = 65536;
inline constexpr size_t kMaxNameLength = 1024;
inline constexpr uint64_t kMaxTableSize = 16u << 20;
inline constexpr uint64_t kMaxFileSize = uint64_t{1} << 31;
}  // namespace container

struct ContainerEntry {
    AssetType type;
    std::string name;  // asset path as stored, e.g. "Assets/AssetsPackage/UI/bg.png"
    uint64_t offset;   // from the start of the data section
    uint64_t size;
};

struct Container {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    uint64_t dataStart = 0;
    std::vector<ContainerEntry> entries;

    std::span<const uint8_t> Payload(size_t index) const;
};

// False with a reason in `error` for anything that is not a well-formed container of this version.
bool ParseContainer(std::shared_ptr<const std::vector<uint8_t>> bytes, Container& out, std::string& error);
// The same checks on borrowed bytes: the table, and where the data section starts.
bool ParseContainerTable(std::span<const uint8_t> bytes, std::vector<ContainerEntry>& entries,
                         uint64_t& dataStart, std::string& error);

class ContainerWriter {
  public:
    // Assets keep the order in which they are added. Returns the asset's index in the table.
    size_t Add(AssetType type, std::string name, std::vector<uint8_t> payload);
    size_t count() const { return items_.size(); }
    // False (with a reason) for an empty or over-long name, a repeated (type, name) or limits exceeded.
    bool Build(std::vector<uint8_t>& out, std::string& error) const;

  private:
    struct Item {
        AssetType type;
        std::string name;
        std::vector<uint8_t> payload;
    };
    std::vector<Item> items_;
};

// Case-insensitive (ASCII) equality, as asset names are compared.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace engine
