#include "backends/sdl/PcmTrackPlayer.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A track of 16-bit stereo frames whose samples count up from 1, so that any byte played tells
// which frame it came from; silence (0) is never a sample of it.
std::vector<std::uint8_t> countingTrack(int frames) {
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(frames) * 4);
  for (int i = 0; i < frames * 2; ++i) {
    const auto sample = static_cast<Sint16>(i + 1);
    std::memcpy(pcm.data() + static_cast<std::size_t>(i) * 2, &sample, 2);
  }
  return pcm;
}

// What the device gets from `buffers` mixes of `bufferBytes` each, joined.
std::vector<std::uint8_t> play(sdl::PcmTrackPlayer& player, std::size_t bufferBytes, int buffers) {
  std::vector<std::uint8_t> heard;
  for (int i = 0; i < buffers; ++i) {
    std::vector<std::uint8_t> buffer(bufferBytes, 0);  // the stream comes as silence
    player.mix(buffer.data(), buffer.size());
    heard.insert(heard.end(), buffer.begin(), buffer.end());
  }
  return heard;
}

// A looping track plays its samples end to end with nothing between the last and the first,
// whatever the device's buffer size against the track's length; a track that does not loop
// ends in silence and stays ended.
TEST(PcmTrackPlayerTest, LoopsWithoutASeamAndEndsWhenNotLooping) {
  const std::vector<std::uint8_t> track = countingTrack(300);  // 1200 bytes
  const struct {
    const char* name;
    std::size_t bufferBytes;
  } cases[] = {{"buffer shorter than the track, not a divisor", 512},
               {"buffer a divisor of the track", 400},
               {"buffer longer than the track", 4096},
               {"buffer of one frame", 4}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    sdl::PcmTrackPlayer looping;
    looping.start(track, AUDIO_S16SYS, true);
    const std::vector<std::uint8_t> heard =
        play(looping, row.bufferBytes, 9000 / static_cast<int>(row.bufferBytes) + 1);
    for (std::size_t i = 0; i < heard.size(); ++i) {
      ASSERT_EQ(heard[i], track[i % track.size()]) << "byte " << i << " follows the track round and round";
    }
    EXPECT_TRUE(looping.isPlaying());

    sdl::PcmTrackPlayer once;
    once.start(track, AUDIO_S16SYS, false);
    const std::vector<std::uint8_t> played =
        play(once, row.bufferBytes, 9000 / static_cast<int>(row.bufferBytes) + 1);
    ASSERT_GE(played.size(), track.size());
    EXPECT_TRUE(std::equal(track.begin(), track.end(), played.begin())) << "the whole track once";
    for (std::size_t i = track.size(); i < played.size(); ++i) {
      ASSERT_EQ(played[i], 0) << "silence after the end, byte " << i;
    }
    EXPECT_FALSE(once.isPlaying()) << "a track without a loop ends";
  }
}

// Muted music is not mixed, but its position moves as if it were heard: unmuting goes on with the
// frame that would have been playing, not where the mute began. Pausing, by contrast, holds it.
TEST(PcmTrackPlayerTest, AtVolumeZeroThePositionAdvancesAndPauseHoldsIt) {
  const std::vector<std::uint8_t> track = countingTrack(1000);  // 4000 bytes
  sdl::PcmTrackPlayer player;
  player.start(track, AUDIO_S16SYS, true);
  play(player, 1000, 1);
  player.setVolume(0);
  const std::vector<std::uint8_t> muted = play(player, 1000, 5);
  EXPECT_EQ(muted, std::vector<std::uint8_t>(muted.size(), 0)) << "nothing is mixed at volume 0";
  EXPECT_EQ(player.position(), 2000u) << "six buffers of 1000 bytes into a 4000-byte loop";

  player.setVolume(SDL_MIX_MAXVOLUME);
  const std::vector<std::uint8_t> unmuted = play(player, 1000, 1);
  EXPECT_TRUE(std::equal(unmuted.begin(), unmuted.end(), track.begin() + 2000))
      << "unmuted where it would be";

  player.setPaused(true);
  EXPECT_EQ(play(player, 1000, 3), std::vector<std::uint8_t>(3000, 0)) << "paused music is silent";
  EXPECT_EQ(player.position(), 3000u) << "and stays where it was";
  player.setPaused(false);
  const std::vector<std::uint8_t> resumed = play(player, 1000, 1);
  EXPECT_TRUE(std::equal(resumed.begin(), resumed.end(), track.begin() + 3000)) << "resumed where it paused";
}

// Below full volume the samples are scaled as SDL_mixer scales its music (SDL_MixAudioFormat
// onto silence); at full volume they are the track's own.
TEST(PcmTrackPlayerTest, ScalesBelowFullVolumeAsSdlMixerDoes) {
  const std::vector<std::uint8_t> track = countingTrack(256);
  for (const int volume : {1, 64, 127, SDL_MIX_MAXVOLUME}) {
    SCOPED_TRACE(volume);
    sdl::PcmTrackPlayer player;
    player.start(track, AUDIO_S16SYS, false);
    player.setVolume(volume);
    std::vector<std::uint8_t> expected(track.size(), 0);
    SDL_MixAudioFormat(expected.data(), track.data(), AUDIO_S16SYS, static_cast<Uint32>(track.size()),
                       volume);
    EXPECT_EQ(play(player, track.size(), 1), expected);
  }
}

// A new track starts from its first sample and hands the old one back to be freed by the caller
// (never on the sound thread); stop leaves nothing to play.
TEST(PcmTrackPlayerTest, StartingAndStoppingHandTheOldTrackBack) {
  const std::vector<std::uint8_t> first = countingTrack(100);
  const std::vector<std::uint8_t> second = countingTrack(50);
  sdl::PcmTrackPlayer player;
  EXPECT_TRUE(player.start(first, AUDIO_S16SYS, true).empty());
  play(player, 100, 1);
  EXPECT_EQ(player.start(second, AUDIO_S16SYS, true), first);
  EXPECT_EQ(player.position(), 0u);
  EXPECT_EQ(play(player, second.size(), 1), second);
  EXPECT_EQ(player.stop(), second);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(play(player, 64, 1), std::vector<std::uint8_t>(64, 0));
}

}  // namespace
