// The voice keyer's sound player: a sound must be a readable file, and
// without an audio device playing stays silent and reports nothing.
#include "framework/core/SoundPlayer.h"
#include "framework/gui/media/MediaSoundPlayer.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

template <class Player> class SoundPlayerTest : public testsupport::ScratchTest {};
using Players = testing::Types<fw::SilentSoundPlayer, fw::MediaSoundPlayer>;
TYPED_TEST_SUITE(SoundPlayerTest, Players);

TYPED_TEST(SoundPlayerTest, OnlyReadableFilesAreTaken) {
    TypeParam player;
    const QString wav = this->scratch.Write("cq.wav", QByteArray("RIFF\0\0\0\0WAVE", 12));
    EXPECT_TRUE(player.SetSound(wav));
    EXPECT_EQ(player.Sound(), wav);
    EXPECT_FALSE(player.SetSound(this->scratch.File("missing.wav")));
    EXPECT_FALSE(player.SetSound(this->scratch.Path())); // a folder
    EXPECT_FALSE(player.SetSound(""));
    EXPECT_EQ(player.Sound(), wav); // the last good one stays
}

TYPED_TEST(SoundPlayerTest, SilentWithoutAnAudioDevice) {
    if constexpr (std::is_same_v<TypeParam, fw::MediaSoundPlayer>)
        if (fw::MediaSoundPlayer::HasAudioOutput())
            GTEST_SKIP() << "this system has an audio output";
    TypeParam player;
    int started = 0, stopped = 0;
    player.Started = [&] { ++started; };
    player.Stopped = [&] { ++stopped; };
    player.SetSound(this->scratch.Write("cq.wav", QByteArray("RIFF\0\0\0\0WAVE", 12)));
    player.Play();
    testsupport::PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(player.Playing());
    player.Stop();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(stopped, 0);
}

} // namespace
