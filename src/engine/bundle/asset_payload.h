#pragma once
// Decoding of one asset payload of a bundle into plain data, done where the bundle is created (a worker for
// asynchronous creation). Engine objects are made from this data later, on the main thread.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/animation_clip.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/prefab_data.h"
#include "engine/assets/texture2d.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/container.h"
#include "engine/math/rect.h"

namespace engine {

// A sprite record: a rectangle of a texture of the same bundle, by asset path ("" = the sprite's own
// name, as for the sprite a PNG yields), with a normalised pivot and a pixels-per-unit scale.
struct SpriteData {
    std::string texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    void Encode(ByteWriter& w) const;
    bool Decode(ByteReader& r, std::string& error);
};

// A text asset's bytes: a part of the bundle's own buffer (kept alive by whoever holds this).
struct TextPayload {
    std::shared_ptr<const std::vector<uint8_t>> buffer;
    size_t offset = 0;
    size_t size = 0;
};

using AssetPayloadData = std::variant<TextPayload, TextureData, SpriteData, AudioData, PrefabData,
                                      AnimationClipData, MaterialData, MeshData, ManifestData>;

// False with a reason for a payload that does not decode as its type; trailing bytes are an error. A text
// payload refers to `size` bytes at `offset` of `buffer` (which `payload` views) without copying them.
bool DecodeAssetPayload(AssetType type, std::span<const uint8_t> payload, AssetPayloadData& out,
                        std::string& error,
                        const std::shared_ptr<const std::vector<uint8_t>>& buffer = nullptr,
                        size_t offset = 0);

// The object name of an asset path: the file part without its last extension ("a/B.lua.bytes" -> "B.lua").
std::string AssetObjectName(std::string_view assetPath);

}  // namespace engine
