/*
 * Turns the bytes of a WAV file into interleaved float samples, and keeps such samples in a clip
 * that can be read and rewritten by frame. DecodeWav walks the chunks, checks the format against
 * the size limits and only then fills its output, converting one value at a time through Sample.
 * The clip's constructor makes sure that channels and frequency are positive, and the frame
 * arithmetic in the other methods depends on that. Offsets and lengths count frames, while the
 * vector holds frames times channels.
 */
#include "engine/assets/audio_clip.h"

#include <algorithm>
#include <cstring>

#include "engine/bundle/byte_io.h"

namespace engine {
namespace {

// Reads one little-endian sample at p and scales integers to the range -1 to just under 1. The
// caller must have checked bits, since an unlisted integer width falls to the 32-bit case. memcpy
// is used because p may be unaligned.
float Sample(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
        case 8:
            // 8-bit WAV data is unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        case 24: {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign from bit 23: bytes 00 00 80 make 8388608, less 16777216 is
            // -8388608, which scales to -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            int32_t v;
            std::memcpy(&v, p, 4);
            // Divides as double because a float cannot hold every 32-bit integer, so rounding
            // happens once, at the end.
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
    }
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> file, AudioData& out, std::string& error) {
    ByteReader r(file);
    auto riff = r.Bytes(4);
    r.U32();
    auto wave = r.Bytes(4);
    if (!r.ok() || std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(wave.data(), "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    std::span<const uint8_t> data;
    bool haveData = false;
    // Stops at the first data chunk, so a format chunk must come before it. Chunks with other ids
    // are read past.
    while (r.remaining() >= 8 && !haveData) {
        auto id = r.Bytes(4);
        uint32_t size = r.U32();
        // A data chunk whose size runs past the end (streamed writers) is cut to what is there.
        size_t avail = r.remaining();
        size_t take = size > avail ? avail : size;
        auto body = r.Bytes(take);
        if (size % 2 == 1 && r.remaining() > 0) r.U8();  // chunks are padded to even sizes
        if (std::memcmp(id.data(), "fmt ", 4) == 0) {
            ByteReader f(body);
            format = f.U16();
            channels = f.U16();
            rate = f.U32();
            f.U32();
            blockAlign = f.U16();
            bits = f.U16();
            // The fields skipped here take 8 bytes and the sub-type's first two hold the format,
            // hence 10. With fewer left, format stays 0xFFFE and is refused below.
            if (format == 0xFFFE && f.remaining() >= 10) {  // extensible: the real format is in the sub-type
                f.U16();
                f.U16();
                f.U32();
                format = f.U16();
            }
            if (!f.ok()) {
                error = "WAV format chunk is truncated";
                return false;
            }
            haveFmt = true;
        } else if (std::memcmp(id.data(), "data", 4) == 0) {
            data = body;
            haveData = true;
        }
    }
    if (!haveFmt || !haveData) {
        error = haveFmt ? "WAV file has no data chunk" : "WAV file has no format chunk";
        return false;
    }
    bool isFloat = format == 3;
    bool validBits =
        isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if ((format != 1 && format != 3) || !validBits) {
        error = "unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits)";
        return false;
    }
    if (channels < 1 || channels > kMaxAudioChannels || rate < 1 ||
        rate > static_cast<uint32_t>(kMaxAudioFrequency)) {
        error = "WAV channels or rate out of range";
        return false;
    }
    int bytesPerSample = bits / 8;
    // Samples must be packed without gaps, as the copy loop steps by bytesPerSample alone; 16-bit
    // stereo needs a block of 4. This also keeps the division below from dividing by zero.
    if (blockAlign != bytesPerSample * channels) {
        error = "WAV block size does not match the channels";
        return false;
    }
    // Rounds down, so an incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    size_t frames = data.size() / static_cast<size_t>(blockAlign);
    if (frames * channels > kMaxAudioSamples) {
        error = "WAV file too long";
        return false;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.resize(frames * channels);
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = Sample(data.data() + i * bytesPerSample, bits, isFloat);
    return true;
}

// Replaces data without a positive channel count or rate by an empty mono clip, so samples() and
// length() can divide by both.
AudioClip::AudioClip(AudioData data) : data_(std::move(data)) {
    if (data_.channels <= 0 || data_.frequency <= 0) data_ = AudioData{1, 44100, {}};
}

// Widens lengthSamples to size_t before multiplying, so that the product is not computed in int.
// The limit applies to samples over all channels, not to frames.
Ref<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || channels < 1 || channels > kMaxAudioChannels || frequency < 1 ||
        frequency > kMaxAudioFrequency || static_cast<size_t>(lengthSamples) * channels > kMaxAudioSamples)
        return {};
    AudioData d{channels, frequency, std::vector<float>(static_cast<size_t>(lengthSamples) * channels)};
    auto clip = std::make_shared<AudioClip>(std::move(d));
    clip->SetName(std::move(name));
    return Ref<AudioClip>(std::move(clip));
}

int AudioClip::samples() const {
    return static_cast<int>(data_.samples.size() / data_.channels);
}

float AudioClip::length() const {
    return static_cast<float>(samples()) / static_cast<float>(data_.frequency);
}

// Fills out up to its current size without resizing it; elements past the copied part keep their
// values. An offset equal to samples() is valid and copies nothing. In stereo, offset 2 starts at
// element 4.
bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (IsDestroyed() || offsetSamples < 0 || offsetSamples > samples()) return false;
    size_t start = static_cast<size_t>(offsetSamples) * data_.channels;
    size_t n = std::min(out.size(), data_.samples.size() - start);
    std::copy_n(data_.samples.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

bool AudioClip::SetData(const std::vector<float>& in, int offsetSamples) {
    if (IsDestroyed() || offsetSamples < 0 || offsetSamples > samples()) return false;
    size_t start = static_cast<size_t>(offsetSamples) * data_.channels;
    size_t n = std::min(in.size(), data_.samples.size() - start);
    std::copy_n(in.begin(), n, data_.samples.begin() + static_cast<std::ptrdiff_t>(start));
    // Counts accepted calls, including those that copied nothing.
    ++version_;
    return true;
}

}  // namespace engine
