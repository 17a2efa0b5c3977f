/*
 * Tests the track mixer and the level meter on small made-up signals, then the game's finished
 * sounds. The clips are synthesised once for the GameSounds tests and shared through a static
 * pointer, so a test must leave them unchanged. The looped flag decides which rules a clip meets:
 * one-shot clips have to begin and end at zero, while the looped one has to join its own start.
 */
#include "tools/assetgen/Synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Sounds.hpp"

namespace {

using namespace assetgen::synth;

TEST(Synth, LoopedTrackWrapsNotesPastItsEnd) {
  Track looped(1.0, true), open(1.0, false);
  auto one = [](double) { return 1.0; };
  looped.add(0.9, 0.2, 1.0, one);
  open.add(0.9, 0.2, 1.0, one);
  // The note runs from 0.9 to 1.1 seconds; this sample, at 0.05 seconds, is midway through the 0.1
  // that wraps.
  EXPECT_EQ(looped.samples()[kSampleRate / 20], 1.0f) << "the note's last tenth lands at the start";
  EXPECT_EQ(open.samples()[kSampleRate / 20], 0.0f) << "a one-shot sound drops what runs past its end";
}

TEST(Synth, PeakIsMeasuredInDbfs) {
  EXPECT_NEAR(peakDbfs({0.5f, -1.0f, 0.25f}), 0.0, 1e-9);
  // The peak is the largest magnitude, whatever its sign: 20 * log10(0.5) is -6.0206.
  EXPECT_NEAR(peakDbfs({0.1f, -0.5f}), -6.0206, 1e-3);
  Track track(0.1, false);
  track.add(0, 0.1, 3.0, [](double t) { return sine(440, t); });
  track.normalise(-3);
  EXPECT_NEAR(peakDbfs(track.samples()), -3.0, 1e-4);
}

class GameSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sharedClips = new std::vector<assetgen::SoundClip>(assetgen::synthesiseSounds());
  }
  static void TearDownTestSuite() { delete sharedClips; }
  static std::vector<assetgen::SoundClip>* sharedClips;
};
std::vector<assetgen::SoundClip>* GameSounds::sharedClips = nullptr;

TEST_F(GameSounds, EverySoundTheGameNamesIsMade) {
  std::vector<std::string> names;
  for (const auto& clip : *sharedClips) names.push_back(clip.name);
  // Sorting makes the order of synthesis irrelevant, but a missing, extra or doubled name still
  // fails.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"btn.mp3", "hint.mp3", "mahjong_bg.mp3", "particle.mp3",
                                             "right_tap.mp3", "victory.mp3", "wrong_tap.mp3"}));
}

TEST_F(GameSounds, PeaksStayBelowMinusOneDbfs) {
  for (const auto& clip : *sharedClips) {
    // In amplitude the peak has to lie between 0.1 (-20 dBFS) and about 0.891 (-1 dBFS).
    EXPECT_LT(peakDbfs(clip.samples), -1.0) << clip.name;
    EXPECT_GT(peakDbfs(clip.samples), -20.0) << clip.name << " is loud enough to hear";
  }
}

TEST_F(GameSounds, EffectsAreShortAndStartAndEndAtRest) {
  for (const auto& clip : *sharedClips) {
    if (clip.looped)
      continue;
    SCOPED_TRACE(clip.name);
    double seconds = static_cast<double>(clip.samples.size()) / kSampleRate;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(clip.samples.front(), 0.0f) << "no click at the start";
    EXPECT_EQ(clip.samples.back(), 0.0f) << "no click at the end";
  }
}

TEST_F(GameSounds, MusicLoopsWithoutASeam) {
  auto music = std::find_if(sharedClips->begin(), sharedClips->end(), [](const auto& c) { return c.looped; });
  // Stops here if no clip loops, since the next line dereferences the iterator.
  ASSERT_NE(music, sharedClips->end());
  const Samples& s = music->samples;
  double seconds = static_cast<double>(s.size()) / kSampleRate;
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 60.0);
  // The step from the last sample back to the first is no bigger than the steps inside the music.
  float largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
  // And the music is really sounding there: the seam is not hidden in silence.
  float around = 0;
  // Looks at 4410 samples on both sides of the seam, counting in from each end.
  for (size_t i = 0; i < 4410; ++i)
    around = std::max({around, std::fabs(s[i]), std::fabs(s[s.size() - 1 - i])});
  EXPECT_GT(around, 0.01f);
}

TEST_F(GameSounds, SynthesisIsRepeatable) {
  std::vector<assetgen::SoundClip> again = assetgen::synthesiseSounds();
  // The counts must agree before both lists are indexed together. Samples are then compared
  // exactly, with no tolerance.
  ASSERT_EQ(again.size(), sharedClips->size());
  for (size_t i = 0; i < again.size(); ++i)
    EXPECT_TRUE(again[i].samples == (*sharedClips)[i].samples) << again[i].name;
}

}  // namespace
