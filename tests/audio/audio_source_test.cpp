// The audio source's playback clock: start delay, pause, end of clip, loop.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/assets/audio_clip.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "support/test_world.h"

using namespace engine;

namespace {

TEST(AudioSource, PlaysOnTheGameClockWithDelayPauseAndLoop) {
    World world(mrv::test::TestWorldOptions());
    auto go = GameObject::Create("speaker");
    auto src = go->AddComponent<AudioSource>();
    src->clip = AudioClip::Create("beep", 44100, 1, 44100);  // one second
    ASSERT_TRUE(src->clip);
    src->Play(0.5);
    EXPECT_TRUE(src->isPlaying());  // waiting for its delay counts as playing
    world.RunFor(1.0);              // 0.5 s into the clip
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5, 0.05);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    world.RunFor(5.0);  // paused time does not count
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5, 0.05);
    world.RunFor(0.6);
    EXPECT_FALSE(src->isPlaying());  // ended

    src->loop = true;
    src->Play();
    world.RunFor(3.0);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
