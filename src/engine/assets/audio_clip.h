#pragma once
// An audio clip: interleaved float samples with a channel count and a sample rate.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

struct AudioData {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved, frames * channels
};

inline constexpr int kMaxAudioChannels = 16;
inline constexpr int kMaxAudioFrequency = 768000;
inline constexpr size_t kMaxAudioSamples = size_t{256} << 20;

// RIFF/WAVE with PCM 8/16/24/32-bit or 32/64-bit float data; false with a reason otherwise.
bool DecodeWav(std::span<const uint8_t> file, AudioData& out, std::string& error);
// Ogg Vorbis (engine/audio/ogg_decode.cpp).
bool DecodeOgg(std::span<const uint8_t> file, AudioData& out, std::string& error);
// Ogg Vorbis when the file starts with its page mark, else WAV.
bool DecodeAudio(std::span<const uint8_t> file, AudioData& out, std::string& error);

class AudioClip : public Object {
  public:
    explicit AudioClip(AudioData data);
    // A silent clip of `lengthSamples` frames (tests, generated sounds); null for bad arguments.
    static Ref<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    float length() const;
    int samples() const;  // frames per channel
    int channels() const { return data_.channels; }
    int frequency() const { return data_.frequency; }
    // Copies frames from `offsetSamples` on, as many as fit in `out` (interleaved); false when out of range.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    // Writes interleaved frames from `offsetSamples` on (cut at the clip's end); false when out of range.
    bool SetData(const std::vector<float>& in, int offsetSamples);
    const std::vector<float>& data() const { return data_.samples; }
    // Grows with every SetData: sound outputs upload the samples again.
    uint64_t version() const { return version_; }

  private:
    AudioData data_;
    uint64_t version_ = 0;
};

}  // namespace engine
