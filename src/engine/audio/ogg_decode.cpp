// Ogg Vorbis clips, decoded with stb_vorbis into the same float samples as WAV clips.
#include <climits>

#include "engine/assets/audio_clip.h"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb/stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
// stb_vorbis leaves one-letter macros behind.
#undef L
#undef C
#undef R

namespace engine {

// Decodes chunk by chunk, appending to `out.samples` until stb_vorbis has no more. The decoder
// reads `file` in place, so the bytes must stay alive until it is closed. A "too long" failure
// leaves part of the clip in `out`, so callers must go by the result.
bool DecodeOgg(std::span<const uint8_t> file, AudioData& out, std::string& error) {
    // stb_vorbis takes the length as an int, so a bigger size would not survive the cast below.
    if (file.empty() || file.size() > static_cast<size_t>(INT_MAX)) {
        error = "Ogg file is empty or too large";
        return false;
    }
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &err, nullptr);
    if (!v) {
        error = "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(err) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > kMaxAudioChannels || info.sample_rate < 1 ||
        info.sample_rate > static_cast<unsigned>(kMaxAudioFrequency)) {
        stb_vorbis_close(v);
        error = "Ogg channels or rate out of range";
        return false;
    }
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    out.samples.clear();
    std::vector<float> chunk(static_cast<size_t>(4096) * info.channels);
    for (;;) {
        // The size passed in counts floats over all channels, but the result counts frames: 4096
        // stereo frames fill 8192 floats.
        int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                              static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        size_t n = static_cast<size_t>(frames) * info.channels;
        // The limit is on single values, not frames, and is tested before the insert so the vector
        // never grows past it.
        if (out.samples.size() + n > kMaxAudioSamples) {
            stb_vorbis_close(v);
            error = "Ogg file too long";
            return false;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    stb_vorbis_close(v);
    return true;
}

// The first four bytes pick the decoder. The size test must come first, since a shorter file has
// no fourth byte to read; such a file goes to the WAV decoder.
bool DecodeAudio(std::span<const uint8_t> file, AudioData& out, std::string& error) {
    if (file.size() >= 4 && file[0] == 'O' && file[1] == 'g' && file[2] == 'g' && file[3] == 'S')
        return DecodeOgg(file, out, error);
    return DecodeWav(file, out, error);
}

}  // namespace engine
