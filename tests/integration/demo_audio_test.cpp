// The demo road with its sound written to a WAV file: silence before the game starts, then the music and
// the sounds of the demo's sound part, which also shows its map list and flip-book marker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/audio_clip.h"
#include "engine/base/debug.h"
#include "host/demo_road.h"
#include "host/road_log.h"

TEST(DemoAudio, TheRoadRecordsTheMusicAndSoundsItPlayed) {
    auto wav =
        std::filesystem::temp_directory_path() / ("mrv-demo-audio-" + std::to_string(getpid()) + ".wav");
    mrv::DemoOptions o;
    o.content = MRV_SOURCE_DIR "/content/demo";
    o.virtualClock = true;
    o.pauseMsPerFrame = 1;
    o.lingerSeconds = 1.5;
    o.audioOut = wav;
    engine::Debug::SetConsoleOutput(false);
    mrv::DemoResult r = mrv::RunDemoRoad(o);
    engine::Debug::SetConsoleOutput(true);
    ASSERT_TRUE(r.ok) << r.summary;
    EXPECT_TRUE(mrv::RoadLog::Has("av", "music and sounds started"));
    EXPECT_TRUE(mrv::RoadLog::Has("av", "hit sound ended"));
    EXPECT_TRUE(mrv::RoadLog::Has("av", "map list shows 1001"));
    EXPECT_TRUE(mrv::RoadLog::Has("av", "flip-book marker playing 4 frames"));

    std::ifstream in(wav, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    engine::AudioData mix;
    std::string error;
    ASSERT_TRUE(engine::DecodeWav(bytes, mix, error)) << error;
    EXPECT_EQ(mix.channels, 2);
    EXPECT_EQ(mix.frequency, 44100);
    size_t frames = mix.samples.size() / 2;
    // The whole road at 60 frames per second of game time, the last 1.5 s of it with the game running.
    ASSERT_GT(frames, static_cast<size_t>(44100 * 1.5));
    size_t firstSound = frames;
    float peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        float v = std::fabs(mix.samples[2 * i]);
        if (v > 0 && firstSound == frames) firstSound = i;
        peak = std::max(peak, v);
    }
    // The game started when the last 1.5 s of game time began: silence before it.
    EXPECT_GE(firstSound + static_cast<size_t>(44100 * 1.6), frames)
        << "silence while the road boots and updates";
    EXPECT_GT(firstSound, 0u);
    EXPECT_LT(firstSound, frames) << "something played";
    EXPECT_GT(peak, 0.05f);
    std::filesystem::remove(wav);
}
