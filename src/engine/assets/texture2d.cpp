/*
 * Decodes PNG files into RGBA pixels and gives scripts and drawing code access to them by
 * coordinate. DecodeImage checks the chunk layout, then the size in the header, and only then lets
 * stb_image decode the pixels. Texture2D keeps the pixel count equal to width * height, which its
 * index arithmetic relies on. Successful pixel writes raise version_, and the writing methods
 * ignore a destroyed texture.
 */
#include "engine/assets/texture2d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_ONLY_PNG  // textures are PNG files; the other formats' decoders are not exposed to content
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// The casts come before the shifts so that a high first byte does not shift into an int's sign
// bit. Bytes 0, 0, 1, 0 give 256.
uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The chunk layout of a PNG file: every chunk must lie inside the file and the file must end with IEND.
// The decoder trusts chunk lengths when it sizes its buffers, so a few bytes claiming a 2 GiB chunk would
// make it ask for that much.
bool CheckPngChunks(std::span<const uint8_t> file, std::string& error) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        error = "image does not decode: not a PNG file";
        return false;
    }
    size_t at = 8;
    bool imageData = false;
    // A chunk takes 12 bytes besides its data: length, type and checksum. The length check below
    // keeps at within the file, so this unsigned subtraction cannot wrap.
    while (file.size() - at >= 12) {
        const uint32_t length = BigEndian32(file.data() + at);
        // With 100 bytes in the file and at = 33, a chunk may hold up to 55 data bytes; 56 is
        // refused.
        if (length > file.size() - at - 12) {
            error = "image does not decode: a PNG chunk of " + std::to_string(length) +
                    " bytes runs past the end of the file";
            return false;
        }
        // The walk ends at IEND, so bytes after it are not looked at.
        if (std::memcmp(file.data() + at + 4, "IEND", 4) == 0) {
            if (!imageData) error = "image does not decode: the PNG file holds no image data";
            return imageData;
        }
        if (std::memcmp(file.data() + at + 4, "IDAT", 4) == 0) {
            // The decoder copies each data chunk into its buffer; an empty one before any data would be a
            // copy to nowhere.
            if (length == 0) {
                error = "image does not decode: an empty PNG data chunk";
                return false;
            }
            imageData = true;
        }
        at += 12 + size_t(length);
    }
    error = "image does not decode: the PNG file is cut short";
    return false;
}

}  // namespace

// The output is written only after a successful decode; on failure it keeps its old contents and
// error holds the reason.
bool DecodeImage(std::span<const uint8_t> file, TextureData& out, std::string& error) {
    // stb_image takes the length as an int, so a longer file could not be passed on.
    if (file.empty() || file.size() > static_cast<size_t>(INT_MAX)) {
        error = "image is empty or too large";
        return false;
    }
    if (!CheckPngChunks(file, error)) return false;
    int w = 0, h = 0, comp = 0;
    auto len = static_cast<int>(file.size());
    if (!stbi_info_from_memory(file.data(), len, &w, &h, &comp)) {
        error = std::string("image does not decode: ") + stbi_failure_reason();
        return false;
    }
    // The header's size is checked before the full decode allocates pixels. The product is taken
    // in 64 bits: 8192 x 2048 is exactly the limit, while 8192 x 4096 is refused although each
    // side is allowed.
    if (w <= 0 || h <= 0 || w > kMaxTextureSize || h > kMaxTextureSize ||
        static_cast<int64_t>(w) * h > kMaxTexturePixels) {
        error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; comp receives the file's own channel
    // count.
    unsigned char* px = stbi_load_from_memory(file.data(), len, &w, &h, &comp, 4);
    if (!px) {
        error = std::string("image does not decode: ") + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    // Files store the top row first; textures address the bottom row as 0.
    for (int y = 0; y < h; ++y) {
        // With h = 4, row 0 is copied from file row 3 and row 3 from file row 0. The copy relies
        // on Color32 being four bytes in RGBA order.
        const unsigned char* src = px + static_cast<size_t>(h - 1 - y) * w * 4;
        std::memcpy(&out.pixels[static_cast<size_t>(y) * w], src, static_cast<size_t>(w) * 4);
    }
    stbi_image_free(px);
    return true;
}

Texture2D::Texture2D(int width, int height) {
    Resize(width, height);
}

// The same limits as decoded images: a script cannot make the host allocate more for one texture.
void Texture2D::Resize(int width, int height) {
    data_.width = std::clamp(width, 0, kMaxTextureSize);
    data_.height = std::clamp(height, 0, kMaxTextureSize);
    // 8192 x 8192 passes both clamps but exceeds the pixel limit, so the texture becomes empty
    // instead of being scaled down.
    if (int64_t{data_.width} * data_.height > kMaxTexturePixels) data_.width = data_.height = 0;
    data_.pixels.assign(static_cast<size_t>(data_.width) * data_.height, Color32{});
}

Texture2D::Texture2D(TextureData data) : data_(std::move(data)) {
    // A pixel list that does not match the size would break later indexing, so it gives an empty
    // texture.
    if (data_.pixels.size() != static_cast<size_t>(data_.width) * data_.height) data_ = TextureData{};
}

Ref<Texture2D> Texture2D::Create(int width, int height) {
    return Ref<Texture2D>(std::make_shared<Texture2D>(width, height));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // The empty test must come before the clamps: a width of 0 would give an upper bound of -1,
    // below the lower one, which std::clamp does not allow.
    if (IsDestroyed() || data_.pixels.empty()) return {};
    x = std::clamp(x, 0, data_.width - 1);
    y = std::clamp(y, 0, data_.height - 1);
    return data_.pixels[static_cast<size_t>(y) * data_.width + x];
}

Color Texture2D::GetPixel(int x, int y) const {
    Color32 c = GetPixel32(x, y);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

namespace {
uint8_t ToByte(float v) {
    // Rounds to the nearest byte: 0.5 becomes 127.5 and then 128. Values outside 0 to 1 are
    // clamped first so the cast cannot wrap.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void Texture2D::SetPixel(int x, int y, Color c) {
    if (IsDestroyed() || !Inside(x, y, 1, 1)) return;
    data_.pixels[static_cast<size_t>(y) * data_.width + x] = {ToByte(c.r), ToByte(c.g), ToByte(c.b),
                                                              ToByte(c.a)};
    ++version_;
}

bool Texture2D::Inside(int x, int y, int w, int h) const {
    // Subtracting the block from the size avoids the overflow that x + w could have. In a texture
    // 10 wide, x = 8 fits w = 2 but not w = 3.
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= data_.width - w && y <= data_.height - h;
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    std::vector<Color> out;
    if (IsDestroyed() || !Inside(x, y, w, h)) return out;
    out.reserve(static_cast<size_t>(w) * h);
    // Colours come row by row from the bottom, the order SetPixels expects.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    if (IsDestroyed() || !Inside(x, y, w, h) || colors.size() != static_cast<size_t>(w) * h) return;
    // Goes through SetPixel, so the version rises once per pixel: by 4 for a 2 x 2 block.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) SetPixel(x + i, y + j, colors[static_cast<size_t>(j) * w + i]);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (IsDestroyed() || pixels.size() != data_.pixels.size()) return;
    data_.pixels = std::move(pixels);
    ++version_;
}

void Texture2D::Reinitialize(int width, int height) {
    if (IsDestroyed()) return;
    Resize(width, height);
    ++version_;
}

bool Texture2D::LoadImage(std::span<const uint8_t> file) {
    if (IsDestroyed()) return false;
    // Decoding into a local keeps the current pixels intact if the file is refused; the reason is
    // dropped.
    TextureData d;
    std::string err;
    if (!DecodeImage(file, d, err)) return false;
    data_ = std::move(d);
    ++version_;
    return true;
}

}  // namespace engine
