// Audio clip files from outside (bundles, packed sources): WAV and Ogg Vorbis.
#include <cstdint>
#include <span>
#include <string>

#include "driver/report_trim.h"
#include "engine/assets/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReportListTrim trim;
    engine::AudioData out;
    std::string error;
    if (engine::DecodeAudio(std::span<const uint8_t>(data, size), out, error)) {
        engine::AudioClip clip(std::move(out));
        (void)clip.length();
    }
    return 0;
}
