/*
 * Reads and writes the bundle container: a header, a table of entries, then the payloads back to
 * back. Parsing checks the sizes and every table entry before Payload may slice the shared bytes,
 * and Build produces the same layout from the added items. Entry offsets count from the start of
 * the data section, not of the file. Both directions refuse two assets of the same type whose
 * names differ only in case.
 */
#include "engine/bundle/container.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "engine/bundle/byte_io.h"

namespace engine {

std::string_view AssetTypeName(AssetType t) {
    switch (t) {
        case AssetType::TextAsset:
            return "TextAsset";
        case AssetType::Texture2D:
            return "Texture2D";
        case AssetType::Sprite:
            return "Sprite";
        case AssetType::AudioClip:
            return "AudioClip";
        case AssetType::Prefab:
            return "Prefab";
        case AssetType::AnimationClip:
            return "AnimationClip";
        case AssetType::Material:
            return "Material";
        case AssetType::Mesh:
            return "Mesh";
        case AssetType::Manifest:
            return "AssetBundleManifest";
    }
    return "Unknown";
}

// A type numbered outside this range is refused by the table parser, so adding one means widening
// it, along with AssetTypeName and the switch in DecodeAssetPayload.
bool IsKnownAssetType(uint8_t t) {
    return t >= 1 && t <= 9;
}

// The casts matter: std::tolower is undefined for negative values, which a plain char can give for
// bytes above 127.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

// Folds bytes as EqualsNoCase does, so names equal there also collide as keys in the duplicate
// checks.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// A bad index throws, but subspan checks nothing: the range relies on the entry having passed
// ParseContainerTable. The span is valid only while the container's bytes are held.
std::span<const uint8_t> Container::Payload(size_t index) const {
    const auto& e = entries.at(index);
    return std::span<const uint8_t>(*bytes).subspan(dataStart + e.offset, e.size);
}

// Use the result only after true: on failure the bytes stay null, though entries read before a bad
// one may remain.
bool ParseContainer(std::shared_ptr<const std::vector<uint8_t>> bytes, Container& out, std::string& error) {
    out = Container{};
    if (!bytes) {
        error = "no data";
        return false;
    }
    if (!ParseContainerTable(*bytes, out.entries, out.dataStart, error)) return false;
    out.bytes = std::move(bytes);
    return true;
}

bool ParseContainerTable(std::span<const uint8_t> b, std::vector<ContainerEntry>& entries,
                         uint64_t& dataStart, std::string& error) {
    using namespace container;
    entries.clear();
    dataStart = 0;
    if (b.size() < kHeaderSize) {
        error = "file too short for a bundle header (" + std::to_string(b.size()) + " bytes)";
        return false;
    }
    if (b.size() > kMaxFileSize) {
        error = "file too large (" + std::to_string(b.size()) + " bytes)";
        return false;
    }
    if (!std::equal(kMagic, kMagic + 8, b.begin())) {
        error = "not a bundle file (bad magic)";
        return false;
    }
    // The fields take 4 + 4 + 8 + 8 bytes after the 8 of magic, 32 in all. Their reads are not
    // checked one by one, so the header size test above has to cover them.
    ByteReader r(b.subspan(8));
    uint32_t version = r.U32();
    uint32_t count = r.U32();
    uint64_t tableSize = r.U64();
    uint64_t dataSize = r.U64();
    if (version != kVersion) {
        error = "unsupported bundle version " + std::to_string(version) + " (expected " +
                std::to_string(kVersion) + ")";
        return false;
    }
    if (count > kMaxAssets) {
        error = "too many assets (" + std::to_string(count) + ")";
        return false;
    }
    // Each size is bounded before the sum so that it cannot wrap around. The match is exact: with
    // a 32-byte header, a table of 100 and data of 1000 need a file of 1132 bytes.
    if (tableSize > kMaxTableSize || dataSize > kMaxFileSize ||
        kHeaderSize + tableSize + dataSize != static_cast<uint64_t>(b.size())) {
        error = "section sizes do not match the file size (table " + std::to_string(tableSize) + ", data " +
                std::to_string(dataSize) + ", file " + std::to_string(b.size()) + ")";
        return false;
    }
    ByteReader t(b.subspan(kHeaderSize, tableSize));
    std::set<std::pair<uint8_t, std::string>> seen;
    // An entry takes at least 20 bytes (1 + 1 + 2 + 8 + 8) besides its name, so a false count
    // cannot reserve much: 50 entries claimed over a 200-byte table reserve room for 10.
    entries.reserve(std::min<uint64_t>(count, tableSize / 20));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = t.U8();
        uint8_t reserved = t.U8();
        uint16_t nameLen = t.U16();
        auto name = t.Bytes(nameLen);
        uint64_t offset = t.U64();
        uint64_t size = t.U64();
        // Covers all the reads of this entry, as the first failure sticks; the values must not be
        // used before it.
        if (!t.ok()) {
            error = "asset table truncated at entry " + std::to_string(i);
            return false;
        }
        if (!IsKnownAssetType(type) || reserved != 0) {
            error = "asset " + std::to_string(i) + " has unknown type " + std::to_string(type);
            return false;
        }
        if (nameLen == 0 || nameLen > kMaxNameLength) {
            error = "asset " + std::to_string(i) + " has a bad name length " + std::to_string(nameLen);
            return false;
        }
        // Written as a subtraction because offset + size could wrap. With 100 data bytes, offset
        // 90 and size 11 fail (11 > 10), while offset 100 with size 0 passes.
        if (offset > dataSize || size > dataSize - offset) {
            error = "asset " + std::to_string(i) + " lies outside the data section";
            return false;
        }
        std::string n(name.begin(), name.end());
        if (n.find('\0') != std::string::npos) {
            error = "asset " + std::to_string(i) + " has a NUL in its name";
            return false;
        }
        // The type is part of the key, so a texture and its sprite can share one path.
        if (!seen.emplace(type, Lower(n)).second) {
            error = "asset name repeated: " + n;
            return false;
        }
        entries.push_back(ContainerEntry{static_cast<AssetType>(type), std::move(n), offset, size});
    }
    if (!t.AtEnd()) {
        error = "asset table has trailing bytes";
        entries.clear();
        return false;
    }
    dataStart = kHeaderSize + tableSize;
    return true;
}

// Nothing is checked until Build; the index returned is the asset's position in the table.
size_t ContainerWriter::Add(AssetType type, std::string name, std::vector<uint8_t> payload) {
    items_.push_back(Item{type, std::move(name), std::move(payload)});
    return items_.size() - 1;
}

// The output is assigned only at the end, so a failure leaves it untouched. The items are kept, so
// Build can be called again after more are added.
bool ContainerWriter::Build(std::vector<uint8_t>& out, std::string& error) const {
    using namespace container;
    if (items_.size() > kMaxAssets) {
        error = "too many assets";
        return false;
    }
    std::set<std::pair<uint8_t, std::string>> seen;
    // Built apart from the file because the header, written first, holds the table's size.
    ByteWriter table;
    uint64_t offset = 0;
    for (const auto& it : items_) {
        if (it.name.empty() || it.name.size() > kMaxNameLength || it.name.find('\0') != std::string::npos) {
            error = "bad asset name \"" + it.name + "\"";
            return false;
        }
        if (!seen.emplace(static_cast<uint8_t>(it.type), Lower(it.name)).second) {
            error = "asset name repeated: " + it.name;
            return false;
        }
        table.U8(static_cast<uint8_t>(it.type));
        table.U8(0);
        // The length is stored in 16 bits, so kMaxNameLength must not exceed 65535.
        table.U16(static_cast<uint16_t>(it.name.size()));
        table.Bytes(it.name.data(), it.name.size());
        table.U64(offset);
        table.U64(it.payload.size());
        // Payloads of 10 and 20 bytes get offsets 0 and 10, and the final 30 becomes the data size
        // in the header.
        offset += it.payload.size();
    }
    if (table.bytes().size() > kMaxTableSize || kHeaderSize + table.bytes().size() + offset > kMaxFileSize) {
        error = "bundle too large";
        return false;
    }
    ByteWriter w;
    w.Bytes(kMagic, 8);
    w.U32(kVersion);
    w.U32(static_cast<uint32_t>(items_.size()));
    w.U64(table.bytes().size());
    w.U64(offset);
    w.Bytes(table.bytes().data(), table.bytes().size());
    // Must follow the order of the table loop without padding, or the stored offsets would point
    // at the wrong bytes.
    for (const auto& it : items_) w.Bytes(it.payload.data(), it.payload.size());
    out = w.Take();
    return true;
}

}  // namespace engine
