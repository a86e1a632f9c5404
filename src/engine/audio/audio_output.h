#pragma once
// The sound output of a world, on OpenAL Soft. It opens on first use: a sound device for real-time runs,
// else (virtual clock, no device, or a recording asked for) the loopback device, which mixes on the game
// clock: at the start of each frame it renders the samples of the game time that passed, so what plays,
// when a clip ends and what a recording holds follow the frames exactly.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;
class World;

enum class AudioOutputMode { Auto = 0, Loopback = 1, Device = 2 };

class AudioOutput {
  public:
    static constexpr int kRate = 44100;

    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The output of `world`, made on first call (the device opens only when a sound needs it).
    static std::shared_ptr<AudioOutput> Of(World& world);
    // The current world's output, or null without a world.
    static std::shared_ptr<AudioOutput> Current();

    // Before anything played: the mode to open with (Auto: device when the clock is real, else loopback).
    void SetMode(AudioOutputMode m) { mode_ = m; }
    // Writes every rendered sample from now on to a 32-bit float stereo WAV file; forces the loopback
    // device. False (with the reason in `error`) when the file cannot be made or a device already plays.
    bool RecordTo(const std::string& path, std::string& error);
    const std::string& recordPath() const { return recordPath_; }
    bool isOpen() const { return device_ != nullptr; }
    bool isLoopback() const { return loopback_; }
    // Stereo frames rendered so far (loopback only).
    int64_t renderedFrames() const { return rendered_; }
    // The last `frames` rendered stereo frames are kept for inspection when > 0 (tests, benchmarks).
    void KeepHistory(bool on) { keepHistory_ = on; }
    const std::vector<float>& history() const { return history_; }

    // Renders up to game time `seconds` (loopback); starts delayed sources that are due. Called once per
    // frame by the world hook; benchmarks may call it directly.
    void Advance(double seconds);

    // ---- used by AudioSource
    bool Open();
    void MakeCurrent() const;
    void Attach(AudioSource* s);
    void Detach(AudioSource* s);
    // The buffer of `clip` (stereo-duplicated for 2D playback of a mono clip); 0 when it cannot be made.
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip, bool stereo);
    // The current mixing position in seconds of game time.
    double now() const { return now_; }

  private:
    explicit AudioOutput(World& world);
    void RenderTo(int64_t frame);
    void Write(const float* data, int64_t frames);
    void PatchHeader();
    void Sweep();

    World* world_;
    AudioOutputMode mode_ = AudioOutputMode::Auto;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    bool openFailed_ = false;
    void* render_ = nullptr;  // alcRenderSamplesSOFT
    double now_ = 0;
    int64_t rendered_ = 0;
    int framesSinceSweep_ = 0;
    std::vector<AudioSource*> sources_;
    struct ClipBuffers {
        std::weak_ptr<AudioClip> clip;
        uint64_t version = 0;
        unsigned mono = 0, stereo = 0;
    };
    std::unordered_map<const AudioClip*, ClipBuffers> buffers_;
    std::vector<unsigned> retired_;  // buffers of changed or freed clips, deleted once no source holds them
    std::vector<float> scratch_;
    std::string recordPath_;
    std::FILE* record_ = nullptr;
    int64_t recordedFrames_ = 0;
    bool keepHistory_ = false;
    std::vector<float> history_;
};

}  // namespace engine
