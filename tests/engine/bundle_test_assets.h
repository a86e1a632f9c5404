#pragma once
// Small real source files for bundle tests: PNG images (stb_image_write) and PCM WAV files.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace mrv::test {

// PNG bytes of w x h RGBA pixels, top row first.
inline std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// A w x h RGBA PNG; pixel (x, y) of the top row first is (x, y, 7, 255).
inline std::vector<uint8_t> MakePng(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7, p[3] = 255;
        }
    return EncodePng(w, h, px);
}

// A 16-bit PCM WAV file around the given sample bytes (interleaved, little-endian).
inline std::vector<uint8_t> WavOf(int channels, int rate, const std::vector<uint8_t>& pcm) {
    auto u32 = [](std::vector<uint8_t>& v, uint32_t x) {
        v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
    };
    auto u16 = [](std::vector<uint8_t>& v, uint16_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); };
    const auto dataSize = static_cast<uint32_t>(pcm.size());
    std::vector<uint8_t> v{'R', 'I', 'F', 'F'};
    u32(v, 36 + dataSize);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(v, 16);
    u16(v, 1);
    u16(v, static_cast<uint16_t>(channels));
    u32(v, static_cast<uint32_t>(rate));
    u32(v, static_cast<uint32_t>(rate * channels * 2));
    u16(v, static_cast<uint16_t>(channels * 2));
    u16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    u32(v, dataSize);
    v.insert(v.end(), pcm.begin(), pcm.end());
    return v;
}

// 16-bit PCM WAV of `frames` frames of silence.
inline std::vector<uint8_t> MakeWav(int channels, int rate, int frames) {
    return WavOf(channels, rate, std::vector<uint8_t>(static_cast<size_t>(frames) * channels * 2));
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A committed fuzz seed (fuzz/corpus/<target>/<name>): the damaged inputs the fuzzers found stay tests.
inline std::vector<uint8_t> FuzzSeed(const std::string& target, const std::string& name) {
    std::ifstream in(std::string(MRV_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace mrv::test
