#pragma once
// Source files of the content build turned into bundle assets: the kind by file ending, and the JSON
// source forms of prefabs, materials and animation clips (see docs/pack.md).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/container.h"

namespace mrv::pack {

enum class SourceKind { Text, Image, Audio, Prefab, Material, Animation };
SourceKind KindOfFile(const std::string& packagePath);

// One source file as the assets it becomes (a PNG: its texture and a full-size sprite). Asset references
// inside it are returned as package paths in `references`.
struct ConvertedAsset {
    engine::AssetType type;
    std::vector<uint8_t> payload;
};
bool ConvertSource(const std::string& packagePath, const std::vector<uint8_t>& bytes,
                   std::vector<ConvertedAsset>& out, std::vector<std::string>& references,
                   std::string& error);

}  // namespace mrv::pack
