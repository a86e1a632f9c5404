// Ogg Vorbis clips, decoded with the reference Vorbis libraries into the same float samples as WAV clips.
// Every size a file claims is checked before anything is allocated for it: the file length, the stream's
// channels and rate, and the decoded length against kMaxAudioSamples.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/assets/audio_clip.h"

namespace engine {

namespace {

// Bundled clips are whole files in memory; the decoder reads them through these callbacks.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

size_t ReadMemory(void* dst, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    size_t n = std::min(count, (f->bytes.size() - f->at) / size);
    std::memcpy(dst, f->bytes.data() + f->at, n * size);
    f->at += n * size;
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at)
                       : whence == SEEK_END ? static_cast<ogg_int64_t>(f->bytes.size())
                                            : -1;
    if (base < 0) return -1;
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes.size())) return -1;
    f->at = static_cast<size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->at);
}

// Sized to the file: even an endless stream of silent packets cannot decode to more than this many frames
// per byte (a Vorbis packet of a few bytes holds at most 8192 frames per channel).
constexpr int64_t kMaxFramesPerByte = 8192;
constexpr size_t kMaxOggFileSize = size_t{512} << 20;

}  // namespace

bool DecodeOgg(std::span<const uint8_t> file, AudioData& out, std::string& error) {
    if (file.empty() || file.size() > kMaxOggFileSize) {
        error = "Ogg file is empty or too large";
        return false;
    }
    MemoryFile source{file, 0};
    ov_callbacks io{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File vf;
    int err = ov_open_callbacks(&source, &vf, nullptr, 0, io);
    if (err != 0) {
        error = "not an Ogg Vorbis file (Vorbis error " + std::to_string(err) + ")";
        return false;
    }
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    // Every logical stream of a chained file must agree with the first: one clip, one layout.
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > kMaxAudioChannels || info->rate < 1 ||
        info->rate > kMaxAudioFrequency) {
        error = "Ogg channels or rate out of range";
        return false;
    }
    const int channels = info->channels;
    for (int link = 0; link < ov_streams(&vf); ++link) {
        const vorbis_info* li = ov_info(&vf, link);
        if (!li || li->channels != channels || li->rate != info->rate) {
            error = "Ogg streams differ in channels or rate";
            return false;
        }
    }
    // The stated length bounds the reservation; the decode loop checks the real length as it grows.
    ogg_int64_t stated = ov_pcm_total(&vf, -1);
    int64_t cap = static_cast<int64_t>(kMaxAudioSamples / static_cast<size_t>(channels));
    int64_t byFile = static_cast<int64_t>(file.size()) * kMaxFramesPerByte;
    if (stated > 0 && (stated > cap || stated > byFile)) {
        error = "Ogg file too long";
        return false;
    }
    out.channels = channels;
    out.frequency = static_cast<int>(info->rate);
    out.samples.clear();
    if (stated > 0) out.samples.reserve(static_cast<size_t>(stated) * static_cast<size_t>(channels));

    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        long frames = ov_read_float(&vf, &pcm, 4096, &link);
        if (frames == OV_HOLE) continue;  // a gap in the stream: the decoder resumes at the next page
        if (frames < 0) {
            error = "damaged Ogg Vorbis data (Vorbis error " + std::to_string(frames) + ")";
            return false;
        }
        if (frames == 0) break;
        const vorbis_info* li = ov_info(&vf, link);
        if (!li || li->channels != channels) {
            error = "Ogg streams differ in channels or rate";
            return false;
        }
        size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        if (out.samples.size() + n > kMaxAudioSamples) {
            error = "Ogg file too long";
            return false;
        }
        size_t at = out.samples.size();
        out.samples.resize(at + n);
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                out.samples[at + static_cast<size_t>(i) * channels + c] = pcm[c][i];
    }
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
