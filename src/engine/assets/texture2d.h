#pragma once
// A texture: RGBA pixels, 8 bits per channel, row 0 at the bottom (as the engine addresses pixels).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/scene/object.h"

namespace engine {

struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, bottom row first
};

inline constexpr int kMaxTextureSize = 8192;
// 64 MiB of RGBA: a bundle cannot make the host allocate more for one image.
inline constexpr int64_t kMaxTexturePixels = int64_t{16} << 20;

// PNG (or another format stb_image reads) into pixels; false with a reason for broken or oversized images.
bool DecodeImage(std::span<const uint8_t> file, TextureData& out, std::string& error);

class Texture2D : public Object {
  public:
    // Transparent black; sizes clamped to [0, kMaxTextureSize], 0 x 0 over kMaxTexturePixels.
    Texture2D(int width, int height);
    explicit Texture2D(TextureData data);
    static Ref<Texture2D> Create(int width, int height);

    int width() const { return data_.width; }
    int height() const { return data_.height; }
    // Out-of-range coordinates are clamped (the default wrap mode).
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Block reads and writes; blocks reaching outside the texture do nothing and return nothing.
    std::vector<Color> GetPixels(int x, int y, int w, int h) const;
    void SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors);
    const std::vector<Color32>& GetPixels32() const { return data_.pixels; }
    void SetPixels32(std::vector<Color32> pixels);  // ignored unless width * height long
    // Replaces size and pixels from an encoded image; false (texture unchanged) when it does not decode.
    bool LoadImage(std::span<const uint8_t> file);
    // Uploads pending changes; the drawing path re-uploads a texture whose version moved.
    void Apply() {
        ++applyCount_;
        ++version_;
    }
    int applyCount() const { return applyCount_; }
    // Changes with every write of size or pixels.
    uint64_t version() const { return version_; }
    // New size, transparent black pixels (sizes clamped as in the constructor).
    void Reinitialize(int width, int height);
    // Cleared by Apply(..., makeNoLongerReadable) and packing: scripts may no longer read the pixels back
    // (the drawing path still has them).
    bool isReadable() const { return readable_; }
    void MarkNoLongerReadable() { readable_ = false; }

    // The sprite of the whole texture that Sprite::OfTexture made, while it lives.
    std::weak_ptr<Object>& wholeSprite() const { return wholeSprite_; }

  private:
    void Resize(int width, int height);
    bool Inside(int x, int y, int w, int h) const;
    TextureData data_;
    int applyCount_ = 0;
    uint64_t version_ = 0;
    bool readable_ = true;
    mutable std::weak_ptr<Object> wholeSprite_;
};

}  // namespace engine
