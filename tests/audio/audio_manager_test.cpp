// What creating the audio manager does: stored volumes, the looping 2D music player under it.
#include "audio/audio_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "support/test_world.h"

using namespace engine;

namespace {

TEST(AudioManager, CreationReadsStoredVolumesAndMakesTheMusicPlayer) {
    World world(mrv::test::TestWorldOptions());
    // Has to come before Instance(), because the manager reads the stored volumes when it is
    // created.
    PlayerPrefs::SetFloat("volMusic", 0.25f);  // volSound and volVoice absent: defaults
    auto am = audio::AudioManager::Instance();
    ASSERT_TRUE(am);
    EXPECT_FLOAT_EQ(am->GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(am->GetSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(am->GetvolVoiceVolume(), 0.5f);

    auto music = am->adMusic;
    // Stops the test here on null, since the lines below go through this pointer.
    ASSERT_TRUE(music);
    EXPECT_EQ(music->gameObject()->name(), "objMusic");
    EXPECT_EQ(music->transform()->parent().get(), am->transform().get());
    EXPECT_EQ(music->GetObjKey(), "objMusicKey");
    EXPECT_EQ(music->GetAudioPath(), "");
    EXPECT_TRUE(music->IsActive());
    EXPECT_FALSE(music->IsPlayFinish());
    ASSERT_TRUE(music->adSource);
    EXPECT_TRUE(music->adSource->loop);
    EXPECT_FLOAT_EQ(music->adSource->spatialBlend, 0.0f);
    // The stored music volume has to reach the source itself, not just the manager's getter.
    EXPECT_FLOAT_EQ(music->adSource->volume, 0.25f);
    EXPECT_FLOAT_EQ(music->adSource->minDistance, 400.0f);
    EXPECT_FLOAT_EQ(music->adSource->maxDistance, 600.0f);
    EXPECT_EQ(music->adSource->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_FALSE(music->adSource->isPlaying());  // nothing plays on creation

    // A second Startup creates nothing more.
    audio::AudioManager::Instance()->Startup();
    // Counts the effects in the whole world, because a second player would not show through
    // adMusic.
    EXPECT_EQ(world.FindObjectsOfType<audio::AudioEffect>().size(), 1u);
}

}  // namespace

namespace {

// Volumes set in one run are what the next run's manager starts with.
TEST(AudioManager, VolumesSetInOneRunAreReadInTheNext) {
    // The process id keeps test runs that overlap from sharing the file.
    auto file =
        std::filesystem::temp_directory_path() / ("mrv-audio-prefs-" + std::to_string(::getpid()) + ".json");
    // A run that was cut short may have left a file under the same process id, and its volumes
    // would be read in the first block.
    std::filesystem::remove(file);
    {
        World world(mrv::test::TestWorldOptions());
        // The file does not exist yet. Load must accept that and also make it the place where
        // later changes go, because nothing else here names the file. It comes before Instance()
        // so that the manager starts from this store.
        PlayerPrefs::Store().Load(file.string());
        auto am = audio::AudioManager::Instance();
        // The three values differ from each other and are exact in binary, so a mixed-up key would
        // show and rounding cannot.
        am->SetMusicVolume(0.125f);
        am->SetSoundVolumn(0.75f);
        am->SetTeamSoundVolumn(0.25f);
        // The manager is destroyed before its world ends, so that the next block starts with a new
        // one that knows only what the file holds.
        am->DestroySelf();
    }
    {
        World world(mrv::test::TestWorldOptions());
        PlayerPrefs::Store().Load(file.string());
        auto am = audio::AudioManager::Instance();
        EXPECT_FLOAT_EQ(am->GetMusicVolume(), 0.125f);
        EXPECT_FLOAT_EQ(am->GetSoundVolume(), 0.75f);
        // What SetTeamSoundVolumn stored comes back through the voice getter; the two names stand
        // for one volume.
        EXPECT_FLOAT_EQ(am->GetvolVoiceVolume(), 0.25f);
        EXPECT_FLOAT_EQ(am->adMusic->adSource->volume, 0.125f);
        am->DestroySelf();
    }
    std::filesystem::remove(file);
}

}  // namespace
