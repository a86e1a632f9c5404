// Ogg Vorbis decoding: a real stream decodes to its layout, and damaged headers are refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/audio_clip.h"
#include "engine/bundle_test_assets.h"

namespace {

TEST(OggDecode, ARealStreamDecodesAndEveryDamagedHeaderIsRefused) {
    // 0.2 s of a stereo 440 Hz tone at 22050 Hz, the right channel the left one inverted.
    auto good = mrv::test::FuzzSeed("fuzz_audio_clip", "tone.ogg");
    ASSERT_FALSE(good.empty());
    engine::AudioData a;
    std::string error;
    ASSERT_TRUE(engine::DecodeAudio(good, a, error)) << error;
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.frequency, 22050);
    ASSERT_EQ(a.samples.size(), 4410u * 2);
    float peak = 0;
    for (size_t i = 0; i < a.samples.size(); i += 2) {
        peak = std::max(peak, a.samples[i]);
        EXPECT_NEAR(a.samples[i], -a.samples[i + 1], 0.05f) << i;
    }
    EXPECT_NEAR(peak, 0.5f, 0.1f);

    for (const char* name :
         {"comment_count_wrap.ogg", "vendor_length_wrap.ogg", "short.ogg", "bgm_head.ogg"}) {
        SCOPED_TRACE(name);
        auto bad = mrv::test::FuzzSeed("fuzz_audio_clip", name);
        ASSERT_FALSE(bad.empty());
        engine::AudioData out;
        std::string why;
        EXPECT_FALSE(engine::DecodeAudio(bad, out, why));
        EXPECT_NE(why.find("Ogg"), std::string::npos) << why;
    }
}

}  // namespace
