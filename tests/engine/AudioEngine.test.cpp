/*
 * Checks the shared audio engine and how it is replaced, the limits on volumes, and the recording
 * engine that keeps requests in a list for tests to read. The installed engine is shared by the
 * whole process, so the fixture puts the null engine back after each test. The volume and
 * recording tests use local engines and leave the installed one alone.
 */
#include "engine/AudioEngine.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/NullAudioEngine.hpp"
#include "engine/RecordingAudioEngine.hpp"

namespace {

using Kind = engine::RecordingAudioEngine::Kind;

class AudioEngineTest : public ::testing::Test {
 protected:
  // Installing null brings back the null engine, so an engine installed by one test doesn't reach
  // the next.
  void TearDown() override { engine::AudioEngine::install(nullptr); }
};

TEST_F(AudioEngineTest, TheNullEngineIsInstalledUntilABackendReplacesIt) {
  EXPECT_NE(dynamic_cast<engine::NullAudioEngine*>(&engine::AudioEngine::getInstance()), nullptr);
  // Id 0 means that no sound was started, which is why the recording test below expects ids other
  // than 0.
  EXPECT_EQ(engine::AudioEngine::getInstance().playEffect("btn.mp3"), 0u) << "the null engine starts nothing";

  auto recording = std::make_unique<engine::RecordingAudioEngine>();
  // The address is kept before the move, because install takes ownership and leaves recording
  // empty.
  engine::RecordingAudioEngine* installed = recording.get();
  engine::AudioEngine::install(std::move(recording));
  EXPECT_EQ(&engine::AudioEngine::getInstance(), installed);
  engine::AudioEngine::install(nullptr);
  EXPECT_NE(dynamic_cast<engine::NullAudioEngine*>(&engine::AudioEngine::getInstance()), nullptr);
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
  engine::NullAudioEngine audio;
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
  struct Case {
    float set;
    float expected;
  };
  // Besides values inside and outside the range, NaN has to become 0. Comparisons with NaN are
  // false, so a clamp made of plain comparisons could let it through.
  const Case cases[] = {{0.25f, 0.25f},
                        {0, 0},
                        {1, 1},
                        {1.5f, 1},
                        {-0.5f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1}};
  for (const Case& c : cases) {
    audio.setBackgroundMusicVolume(c.set);
    audio.setEffectsVolume(c.set);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.expected) << "music volume set to " << c.set;
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.expected) << "effects volume set to " << c.set;
  }
}

TEST_F(AudioEngineTest, TheRecordingEngineListsEveryRequestInOrderEvenAtVolumeZero) {
  engine::RecordingAudioEngine audio;
  audio.setEffectsVolume(0);
  // Called with the name only, to show the defaults checked below: no loop, pitch 1, pan 0 and
  // gain 1.
  const unsigned int first = audio.playEffect("particle.mp3");
  const unsigned int second = audio.playEffect("btn.mp3", true, 1.5f, -0.5f, 0.75f);
  audio.playBackgroundMusic("bg_music.mp3", true);
  audio.stopEffect(second);
  audio.setBackgroundMusicVolume(2);
  audio.pauseAll();
  audio.resumeAll();
  audio.stopBackgroundMusic();
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second) << "each effect gets its own id";

  const std::vector<engine::RecordingAudioEngine::Request> requests = audio.takeRequests();
  // Setting a volume counts as a request too, so the nine calls above give nine entries. The check
  // is fatal because the lines below index into the list.
  ASSERT_EQ(requests.size(), 9u);
  const Kind kinds[] = {Kind::SetEffectsVolume, Kind::PlayEffect, Kind::PlayEffect,
                        Kind::PlayMusic,        Kind::StopEffect, Kind::SetMusicVolume,
                        Kind::PauseAll,         Kind::ResumeAll,  Kind::StopMusic};
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].kind, kinds[i]) << "request " << i << " is " << audio.kindName(requests[i].kind);
  }
  EXPECT_EQ(requests[1].fileName, "particle.mp3");
  EXPECT_FALSE(requests[1].loop);
  EXPECT_FLOAT_EQ(requests[1].pitch, 1.0f);
  EXPECT_FLOAT_EQ(requests[1].pan, 0.0f);
  // Gain belongs to the single sound and volume to all effects; they are recorded apart, so gain
  // stays 1 while volume is 0.
  EXPECT_FLOAT_EQ(requests[1].gain, 1.0f);
  EXPECT_FLOAT_EQ(requests[1].volume, 0.0f) << "a sound at volume 0 is still started";
  EXPECT_EQ(requests[2].fileName, "btn.mp3");
  EXPECT_TRUE(requests[2].loop);
  EXPECT_FLOAT_EQ(requests[2].pitch, 1.5f);
  EXPECT_FLOAT_EQ(requests[2].pan, -0.5f);
  EXPECT_FLOAT_EQ(requests[2].gain, 0.75f);
  EXPECT_EQ(requests[3].fileName, "bg_music.mp3");
  EXPECT_TRUE(requests[3].loop);
  EXPECT_FLOAT_EQ(requests[3].volume, 1.0f);
  // A stop request carries the id that playEffect returned, which ties it to the looping sound.
  EXPECT_EQ(requests[4].id, second);
  EXPECT_FLOAT_EQ(requests[5].volume, 1.0f) << "the recorded volume is the clamped one";
  // takeRequests empties the list, while requests only looks at it.
  EXPECT_TRUE(audio.requests().empty());
}

}  // namespace
