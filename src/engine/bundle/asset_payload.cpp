/*
 * Turns the raw bytes of one asset into the matching alternative of a variant, chosen by the asset
 * type. Text stays as bytes, images and audio go to their own decoders, and the other types are
 * records read through DecodeRecord. Each case decodes into a local value and moves it to the
 * result only on success, so a failure leaves the result as it was and sets the error.
 */
#include "engine/bundle/asset_payload.h"

#include <cmath>

#include "engine/bundle/byte_io.h"

namespace engine {

void SpriteData::Encode(ByteWriter& w) const {
    w.Str(texture);
    w.F32(rect.x), w.F32(rect.y), w.F32(rect.width), w.F32(rect.height);
    w.F32(pivot.x), w.F32(pivot.y);
    w.F32(pixelsPerUnit);
}

bool SpriteData::Decode(ByteReader& r, std::string& error) {
    texture = r.Str(container::kMaxNameLength);
    rect.x = r.F32(), rect.y = r.F32(), rect.width = r.F32(), rect.height = r.F32();
    pivot.x = r.F32(), pivot.y = r.F32();
    pixelsPerUnit = r.F32();
    // One check after the last read is enough, since a failed reader keeps returning zeros. It
    // must come before the range tests, or a truncated record would be reported as a bad scale.
    if (!r.ok()) {
        error = "sprite: " + r.error();
        return false;
    }
    const float all[] = {rect.x, rect.y, rect.width, rect.height, pivot.x, pivot.y, pixelsPerUnit};
    // NaN compares false with everything, so the range test below would let it through.
    for (float f : all)
        if (!std::isfinite(f)) {
            error = "sprite: non-finite value";
            return false;
        }
    // An empty rectangle is accepted but a zero scale is not. The pivot may be any finite value,
    // also outside 0 to 1.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || pixelsPerUnit <= 0) {
        error = "sprite: negative rectangle or scale";
        return false;
    }
    return true;
}

namespace {

// Works for a type whose Decode takes a reader and an error string. The record must use up the
// whole payload: a 40-byte record in a 44-byte payload is refused.
template <class T>
bool DecodeRecord(std::span<const uint8_t> payload, T& data, std::string& error) {
    ByteReader r(payload);
    if (!data.Decode(r, error)) return false;
    if (!r.AtEnd()) {
        error = "trailing bytes after the record";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeAssetPayload(AssetType type, std::span<const uint8_t> payload, AssetPayloadData& out,
                        std::string& error, const std::shared_ptr<const std::vector<uint8_t>>& buffer,
                        size_t offset) {
    switch (type) {
        // With a buffer only the position is recorded, and the shared pointer keeps the bytes
        // alive. The caller must pass the offset at which the payload starts in that buffer, as it
        // is not checked here. Without a buffer the bytes are copied and the offset is 0.
        case AssetType::TextAsset:
            if (buffer)
                out = TextPayload{buffer, offset, payload.size()};
            else
                out =
                    TextPayload{std::make_shared<const std::vector<uint8_t>>(payload.begin(), payload.end()),
                                0, payload.size()};
            return true;
        case AssetType::Texture2D: {
            TextureData t;
            if (!DecodeImage(payload, t, error)) return false;
            out = std::move(t);
            return true;
        }
        case AssetType::Sprite: {
            SpriteData s;
            if (!DecodeRecord(payload, s, error)) return false;
            out = std::move(s);
            return true;
        }
        case AssetType::AudioClip: {
            AudioData a;
            if (!DecodeAudio(payload, a, error)) return false;
            out = std::move(a);
            return true;
        }
        case AssetType::Prefab: {
            PrefabData p;
            if (!DecodeRecord(payload, p, error)) return false;
            out = std::move(p);
            return true;
        }
        case AssetType::AnimationClip: {
            AnimationClipData a;
            if (!DecodeRecord(payload, a, error)) return false;
            out = std::move(a);
            return true;
        }
        case AssetType::Material: {
            MaterialData m;
            if (!DecodeRecord(payload, m, error)) return false;
            out = std::move(m);
            return true;
        }
        case AssetType::Mesh: {
            MeshData m;
            if (!DecodeRecord(payload, m, error)) return false;
            out = std::move(m);
            return true;
        }
        case AssetType::Manifest: {
            ManifestData m;
            if (!DecodeRecord(payload, m, error)) return false;
            out = std::move(m);
            return true;
        }
    }
    error = "unknown asset type";
    return false;
}

// A leading dot does not count as an extension, so "a/.config" gives ".config", while "a/b" gives
// "b" and a path ending in a slash gives an empty name.
std::string AssetObjectName(std::string_view assetPath) {
    auto slash = assetPath.find_last_of('/');
    auto file = slash == std::string_view::npos ? assetPath : assetPath.substr(slash + 1);
    auto dot = file.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

}  // namespace engine
