/*
 * Plays a world's sounds through OpenAL Soft, on a sound device or on a loopback device whose
 * samples are pulled here. Of creates the output and hooks Advance to the start of the frame;
 * Advance updates the attached sources, renders up to the current game time and starts delayed
 * sounds. Rendered blocks go through Write to the history and the WAV file. Clip samples are
 * uploaded once per channel layout by BufferFor, and outdated buffers wait in retired_ until Sweep
 * can delete them. OpenAL calls act on the current context, so MakeCurrent has to come before
 * them.
 */
#include "engine/audio/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/debug.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Whether a sound server or card is there to open. Without one, opening the default device only makes the
// audio libraries print their failures (a page of ALSA lines on a machine without a card).
bool SoundDeviceReachable() {
    // The error_code overloads keep exists from throwing; a path that cannot be examined counts as
    // absent.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return std::filesystem::exists("/dev/dsp", ec);
}

// Stores the lowest byte first whatever the host's byte order, as WAV requires: 44100 (0xAC44)
// becomes 44 AC 00 00.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

AudioOutput::AudioOutput(World& world) : world_(&world) {}

AudioOutput::~AudioOutput() {
    if (record_) {
        PatchHeader();
        std::fclose(record_);
    }
    if (!device_) return;
    // Buffers are deleted while their context is still current; the context must then be released
    // before it is destroyed, and destroyed before its device closes.
    MakeCurrent();
    for (auto& [_, b] : buffers_) {
        if (b.mono) alDeleteBuffers(1, &b.mono);
        if (b.stereo) alDeleteBuffers(1, &b.stereo);
    }
    if (!retired_.empty()) alDeleteBuffers(static_cast<ALsizei>(retired_.size()), retired_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

std::shared_ptr<AudioOutput> AudioOutput::Of(World& world) {
    auto& slot = world.audioSlot();
    if (!slot) {
        slot.reset(new AudioOutput(world));
        AudioOutput* out = slot.get();
        World* w = &world;
        // The hook holds raw pointers, so the output in the world's slot has to stay alive for as
        // long as the hook can run.
        world.AddFrameHook(FramePhase::FrameStart, [out, w] { out->Advance(w->time().unscaledTime); });
    }
    return slot;
}

std::shared_ptr<AudioOutput> AudioOutput::Current() {
    World* w = World::current();
    return w ? Of(*w) : nullptr;
}

bool AudioOutput::RecordTo(const std::string& path, std::string& error) {
    // Samples played by a real device do not pass through Write, so there would be nothing to
    // record.
    if (device_ && !loopback_) {
        error = "a sound device already plays: recording needs the loopback device from the start";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The previous recording is completed and closed only after the new file has opened, so a
    // failed call leaves it running.
    if (record_) {
        PatchHeader();
        std::fclose(record_);
    }
    record_ = f;
    recordPath_ = path;
    recordedFrames_ = 0;
    mode_ = AudioOutputMode::Loopback;
    // Writing the header with zero frames also moves the file position to byte 44, where the
    // samples begin.
    PatchHeader();
    // Time before the first sound is silence in the file too.
    Open();
    return true;
}

void AudioOutput::PatchHeader() {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V', 'E', 'f', 'm',
                     't', ' ', 16,  0,   0, 0, 3,  0, 2,   0,   0,   0,   0,   0,
                     0,   0,   0,   0,   8, 0, 32, 0, 'd', 'a', 't', 'a'};
    // A frame is two 4-byte floats, so one second is 44100 * 8 = 352800 bytes. The size is capped
    // so that adding 36 for the RIFF field cannot overflow 32 bits; the cap is reached after about
    // 3.4 hours.
    uint64_t bytes = static_cast<uint64_t>(recordedFrames_) * 8;
    uint32_t dataBytes = bytes > 0xFFFFFFF0u - 36 ? 0xFFFFFFF0u - 36 : static_cast<uint32_t>(bytes);
    PutU32(h + 4, 36 + dataBytes);
    PutU32(h + 24, kRate);
    PutU32(h + 28, kRate * 8);
    PutU32(h + 40, dataBytes);
    long pos = std::ftell(record_);
    std::fseek(record_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, record_);
    // Goes back to the end of the samples so the next block is appended. In a new file pos is 0
    // and the position stays just behind the header.
    if (pos > static_cast<long>(sizeof h)) std::fseek(record_, pos, SEEK_SET);
    std::fflush(record_);
}

// Opens once and remembers either outcome: after a failure later calls return false without trying
// again. A wanted device that is absent or fails to open leads to the loopback device, even in
// Device mode.
bool AudioOutput::Open() {
    if (device_) return true;
    if (openFailed_) return false;
    bool wantDevice = mode_ == AudioOutputMode::Device ||
                      (mode_ == AudioOutputMode::Auto && !world_->options().virtualClock);
    ALCdevice* dev = nullptr;
    if (wantDevice && !SoundDeviceReachable()) {
        wantDevice = false;
        Debug::Log("audio: no sound device here; sounds are mixed on the loopback device");
    }
    if (wantDevice) dev = alcOpenDevice(nullptr);
    if (dev) {
        ALCcontext* ctx = alcCreateContext(dev, nullptr);
        if (!ctx) {
            // device_ stays null here, so control falls into the loopback branch below.
            alcCloseDevice(dev);
            dev = nullptr;
        } else {
            device_ = dev;
            context_ = ctx;
            loopback_ = false;
        }
    }
    if (!device_) {
        // The loopback functions belong to an OpenAL Soft extension, so they are looked up at run
        // time and may be missing.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        if (!openLoopback || !render_ || !(dev = openLoopback(nullptr))) {
            openFailed_ = true;
            Debug::LogError("audio: no sound device and no loopback device; sounds are silent");
            return false;
        }
        // Plain stereo floats, no limiter or HRTF: a recording holds the clips' samples times their gains.
        ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          kRate,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          0};
        ALCcontext* ctx = alcCreateContext(dev, attrs);
        if (!ctx) {
            alcCloseDevice(dev);
            openFailed_ = true;
            Debug::LogError("audio: the loopback device refused stereo float output; sounds are silent");
            return false;
        }
        device_ = dev;
        context_ = ctx;
        loopback_ = true;
        // Mixing starts at the current game time: nothing was played before.
        now_ = world_->time().unscaledTime;
        // rendered_ counts frames from game time zero, not from opening: opened at 2.5 s it starts
        // at 110250. That puts it on the same scale as the sources' pending start frames.
        rendered_ = static_cast<int64_t>(std::llround(now_ * kRate));
    }
    MakeCurrent();
    // With this extension enabled the model set on a source in AudioSource::Sync takes effect;
    // without it the context's linear model applies to all sources.
    if (alIsExtensionPresent("AL_EXT_source_distance_model")) alEnable(AL_SOURCE_DISTANCE_MODEL);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    return true;
}

void AudioOutput::MakeCurrent() const {
    // The current context is process-wide, so another output may have changed it since the last
    // call.
    if (context_ && alcGetCurrentContext() != context_)
        alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
}

void AudioOutput::Attach(AudioSource* s) {
    // The list holds raw pointers without duplicates; a source has to detach before it dies, or
    // Advance would use a dangling pointer.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioOutput::Detach(AudioSource* s) {
    std::erase(sources_, s);
}

unsigned AudioOutput::BufferFor(const std::shared_ptr<AudioClip>& clip, bool stereo) {
    if (!clip || !Open()) return 0;
    MakeCurrent();
    // The key is the clip's address, which alone doesn't prove identity, hence the weak pointer
    // beside it. A first use creates an empty entry, which fails the check below and is filled
    // there with nothing to retire.
    auto& e = buffers_[clip.get()];
    auto held = e.clip.lock();
    if (held != clip || e.version != clip->version()) {
        // A new clip at a reused address, or changed samples: the old buffers go once no source holds them.
        if (e.mono) retired_.push_back(e.mono);
        if (e.stereo) retired_.push_back(e.stereo);
        e = ClipBuffers{clip, clip->version(), 0, 0};
    }
    // A two-channel clip uses the stereo slot for both 2D and 3D playback, so it is uploaded once.
    // id refers into the map entry and stays 0 until an upload succeeds.
    unsigned& id = (stereo || clip->channels() == 2) ? e.stereo : e.mono;
    if (id) return id;
    const auto& src = clip->data();
    int ch = clip->channels();
    std::vector<float> pcm;
    ALenum format;
    if (ch == 1 && !stereo) {
        pcm = src;
        format = AL_FORMAT_MONO_FLOAT32;
    } else {
        // Mono doubled, more than two channels folded to their first two: 2D sounds play unpanned.
        size_t frames = static_cast<size_t>(clip->samples());
        pcm.resize(frames * 2);
        // Mono samples a, b become a, a, b, b; with six channels, frame 1 takes src[6] and src[7].
        for (size_t i = 0; i < frames; ++i) {
            pcm[2 * i] = src[i * ch];
            pcm[2 * i + 1] = src[i * ch + (ch > 1 ? 1 : 0)];
        }
        format = AL_FORMAT_STEREO_FLOAT32;
    }
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(float)), clip->frequency());
    // Since id is still 0 after a failure, the next call attempts the upload again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    id = b;
    return id;
}

void AudioOutput::Advance(double seconds) {
    if (!device_) return;
    MakeCurrent();
    // Time does not run backwards here, as samples already rendered cannot be taken back.
    if (seconds < now_) seconds = now_;
    // The target comes from absolute time, so rounding does not add up: at 144 frames per second a
    // frame is 306.25 samples, and four of them end at 1225 rather than 4 * 306 = 1224.
    int64_t target = static_cast<int64_t>(std::llround(seconds * kRate));
    Vector3 ear;
    if (auto l = world_->FindObjectOfType<AudioListener>())
        if (auto t = l->transform()) ear = t->position();
    alListener3f(AL_POSITION, ear.x, ear.y, ear.z);
    // Syncing comes before rendering so that this frame's clips, volumes and positions apply to
    // the samples about to be mixed.
    for (AudioSource* s : sources_) s->Sync();
    if (loopback_) {
        // Delayed starts land on their own sample: render up to each, start it, go on.
        for (;;) {
            // From 0 to 735 with starts at 200 and 500, the passes render to 200, 500 and 735. A
            // start exactly at 735 is begun there, and one more pass finds nothing left. StartNow
            // clears the pending frame, which is what lets the loop end.
            int64_t next = target;
            for (AudioSource* s : sources_) {
                int64_t at = s->pendingStartFrame();
                if (at >= 0 && at < next) next = at;
            }
            // A start frame that has already passed is below rendered_; such a sound begins at the
            // current position.
            RenderTo(std::max(next, rendered_));
            bool started = false;
            for (AudioSource* s : sources_)
                if (s->pendingStartFrame() >= 0 && s->pendingStartFrame() <= rendered_) {
                    s->StartNow();
                    started = true;
                }
            if (!started && rendered_ >= target) break;
        }
    } else {
        // A real device mixes on its own clock, so delayed starts are only as exact as the frame
        // in which they are noticed.
        for (AudioSource* s : sources_)
            if (s->pendingStartFrame() >= 0 && s->pendingStartFrame() <= target) s->StartNow();
    }
    now_ = seconds;
    if (++framesSinceSweep_ >= 120) Sweep();
}

void AudioOutput::RenderTo(int64_t frame) {
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_);
    while (rendered_ < frame) {
        // Blocks of at most 4096 frames bound the scratch buffer: 10000 frames are rendered as
        // 4096, 4096 and 1808.
        int64_t n = std::min<int64_t>(frame - rendered_, 4096);
        scratch_.resize(static_cast<size_t>(n) * 2);
        render(static_cast<ALCdevice*>(device_), scratch_.data(), static_cast<ALCsizei>(n));
        Write(scratch_.data(), n);
        rendered_ += n;
    }
}

void AudioOutput::Write(const float* data, int64_t frames) {
    if (keepHistory_) history_.insert(history_.end(), data, data + frames * 2);
    if (!record_) return;
    std::fwrite(data, sizeof(float), static_cast<size_t>(frames) * 2, record_);
    recordedFrames_ += frames;
    // Updating the header after each block keeps the file's sizes in step with its samples while
    // the recording is still running.
    PatchHeader();
}

void AudioOutput::Sweep() {
    framesSinceSweep_ = 0;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            if (it->second.mono) retired_.push_back(it->second.mono);
            if (it->second.stereo) retired_.push_back(it->second.stereo);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    // A buffer still queued on a source refuses deletion; it is tried again at the next sweep.
    std::vector<unsigned> keep;
    // Buffers are deleted one at a time because alDeleteBuffers deletes none of a group if one is
    // refused. The first alGetError clears any older error, so the second reports on this
    // deletion.
    for (unsigned b : retired_) {
        alGetError();
        alDeleteBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) keep.push_back(b);
    }
    retired_.swap(keep);
}

}  // namespace engine
