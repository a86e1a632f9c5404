// 32 sounds mixing on the loopback device: CPU seconds per second of game audio, beside sox mixing the
// same 32 clips (read from WAV files, written to a WAV file) in the same run as the anchor.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

constexpr int kSounds = 32;
constexpr int kRate = 44100;
constexpr double kSeconds = 10;

// User plus system time, with the microsecond parts added before dividing: 1 s 500,000 us of user
// time and 250,000 us of system time give 1.75. Callers take the difference of two readings.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A different pitch for each clip, from 110 Hz for k = 0 to 962.5 Hz for k = 31. At an amplitude
// of 0.02 even 32 peaks falling together reach 0.64, so the mix stays below full scale.
std::vector<float> Tone(int k) {
    std::vector<float> s(static_cast<size_t>(kRate * kSeconds));
    double f = 110.0 * (1 + k * 0.25);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(0.02 * std::sin(2 * M_PI * f * i / kRate));
    return s;
}

// Writes 16-bit mono PCM. Integers go out in the machine's byte order, so this needs a
// little-endian host, as WAV does.
void WriteWav(const std::string& path, const std::vector<float>& s) {
    std::ofstream o(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    o.write("RIFF", 4);
    // The size that follows counts the 36 header bytes after this field plus the samples: 441,000
    // samples are 882,000 bytes, so 882,036 is written.
    u32(36 + static_cast<uint32_t>(s.size() * 2));
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    o.write("data", 4);
    u32(static_cast<uint32_t>(s.size() * 2));
    // Samples must lie within -1 to 1 to fit 16 bits; the peak of 0.02 becomes 655.
    for (float v : s) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
}

std::filesystem::path Dir() {
    static std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("mrv-bench-audio-" + std::to_string(getpid()));
    // The process id in the name gives each run its own folder. The clips are written on the first
    // call only, and both benchmarks then read the same files.
    if (!std::filesystem::exists(d)) {
        std::filesystem::create_directories(d);
        for (int k = 0; k < kSounds; ++k)
            WriteWav((d / ("clip" + std::to_string(k) + ".wav")).string(), Tone(k));
    }
    return d;
}

// Each iteration builds a new world and decodes the clips again. The benchmark's own time includes
// that work; the CPU counter doesn't.
void BM_LoopbackMix32(benchmark::State& state) {
    auto dir = Dir();
    for (auto _ : state) {
        engine::WorldOptions o;
        o.loadPrefs = false;
        engine::World world(o);
        auto out = engine::AudioOutput::Of(world);
        std::vector<engine::Ref<engine::AudioSource>> sources;
        for (int k = 0; k < kSounds; ++k) {
            // The clips as the game loads them: decoded from the same WAV files.
            std::ifstream in(dir / ("clip" + std::to_string(k) + ".wav"), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            engine::AudioData data;
            std::string error;
            engine::DecodeAudio(bytes, data, error);
            auto src = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
            src->clip = engine::Ref<engine::AudioClip>(std::make_shared<engine::AudioClip>(std::move(data)));
            src->Play();
            sources.push_back(src);
        }
        std::string wav = (dir / "ours.wav").string(), error;
        // Recording makes this side write its mix to a file too, as sox does.
        out->RecordTo(wav, error);
        // Only the loop below lies between the two readings. Advance is given the time since the
        // start, not a step: frame 60 passes 1.0 and frame 600 passes 10.0.
        double t0 = CpuSeconds(RUSAGE_SELF);
        // One second of game audio per 60 frames, as the frame loop would advance it.
        for (int f = 1; f <= static_cast<int>(kSeconds * 60); ++f) out->Advance(f / 60.0);
        double cpu = CpuSeconds(RUSAGE_SELF) - t0;
        state.counters["cpu_s_per_audio_s"] = cpu / kSeconds;
        state.counters["frames_rendered"] = static_cast<double>(out->renderedFrames());
    }
}

void BM_SoxMix32(benchmark::State& state) {
    auto dir = Dir();
    std::string cmd = "sox -q -m";
    for (int k = 0; k < kSounds; ++k) cmd += " " + (dir / ("clip" + std::to_string(k) + ".wav")).string();
    cmd += " -c 2 -e floating-point -b 32 " + (dir / "sox.wav").string();
    for (auto _ : state) {
        // sox runs in a child process, whose time is added to RUSAGE_CHILDREN once it has been
        // waited for. std::system waits, so the second reading has it, with the shell, sox's
        // start-up and its file reading included.
        double t0 = CpuSeconds(RUSAGE_CHILDREN);
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("sox failed");
        double cpu = CpuSeconds(RUSAGE_CHILDREN) - t0;
        state.counters["cpu_s_per_audio_s"] = cpu / kSeconds;
    }
}

}  // namespace

BENCHMARK(BM_LoopbackMix32)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoxMix32)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
