#include "backends/sdl/SdlAudioEngine.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/Mp3PcmDecoder.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// A mono 16-bit PCM WAV file of a 440 Hz tone.
std::string toneWav(double seconds) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::string out;
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    u16(static_cast<std::uint16_t>(
        static_cast<std::int16_t>(8000.0 * std::sin(i * 2.0 * M_PI * 440.0 / rate))));
  }
  return out;
}

// Counts the log lines that contain `text`.
int linesWith(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) {
    count += line.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

// Polls `done` for up to `seconds`; the dummy sound driver plays in real time.
template <typename Done>
bool within(double seconds, Done done) {
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0);
  while (!done()) {
    if (SDL_GetTicks64() > end) {
      return false;
    }
    SDL_Delay(10);
  }
  return true;
}

// What the sound device is handed after all mixing, caught from SDL_mixer's post-mix hook while
// it is installed.
class DeviceTap {
 public:
  DeviceTap() { Mix_SetPostMix(&DeviceTap::take, this); }
  ~DeviceTap() { Mix_SetPostMix(nullptr, nullptr); }
  DeviceTap(const DeviceTap&) = delete;
  DeviceTap& operator=(const DeviceTap&) = delete;

  // The bytes of the next `seconds` of sound.
  std::vector<std::uint8_t> listen(double seconds) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      heard_.clear();
    }
    SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
    std::lock_guard<std::mutex> hold(lock_);
    return heard_;
  }

 private:
  static void SDLCALL take(void* tap, Uint8* stream, int length) {
    auto* self = static_cast<DeviceTap*>(tap);
    std::lock_guard<std::mutex> hold(self->lock_);
    self->heard_.insert(self->heard_.end(), stream, stream + length);
  }

  std::mutex lock_;
  std::vector<std::uint8_t> heard_;
};

// Whether `heard` is `track` played round and round from some frame on: no gap, no repeat, no
// other sample anywhere, the loop's seam included.
bool isTrackOnLoop(const std::vector<std::uint8_t>& heard, const std::vector<std::uint8_t>& track,
                   int frameBytes) {
  if (track.empty() || heard.empty()) {
    return false;
  }
  for (std::size_t start = 0; start < track.size(); start += static_cast<std::size_t>(frameBytes)) {
    std::size_t i = 0;
    while (i < heard.size() && heard[i] == track[(start + i) % track.size()]) {
      ++i;
    }
    if (i == heard.size()) {
      return true;
    }
  }
  return false;
}

bool isSilent(const std::vector<std::uint8_t>& heard) {
  return std::all_of(heard.begin(), heard.end(), [](std::uint8_t byte) { return byte == 0; });
}

class SdlAudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::resetLog();
    engine::setLogToStderr(false);
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setSearchPaths({folder.path()});
    folder.write("short.wav", toneWav(0.15));
    folder.write("long.wav", toneWav(0.3));
    folder.write("broken.mp3", "this is not a sound");
  }
  void TearDown() override {
    engine::FileUtils::resetInstance();
    engine::setLogToStderr(true);
  }

  testing_support::TempFolder folder;
};

TEST_F(SdlAudioEngineTest, PlaysOneShotAndLoopingEffectsAndStopsThem) {
  sdl::SdlAudioEngine audio;
  ASSERT_TRUE(audio.hasDevice()) << "the dummy driver opens without a sound card";
  const unsigned oneShot = audio.playEffect("short.wav");
  const unsigned looping = audio.playEffect("short.wav", true, 1.0f, -0.5f, 1.0f);
  ASSERT_NE(oneShot, 0u);
  ASSERT_NE(looping, 0u);
  EXPECT_NE(oneShot, looping) << "every started effect has its own id";
  EXPECT_TRUE(audio.isEffectPlaying(oneShot));
  EXPECT_TRUE(within(3.0, [&] { return !audio.isEffectPlaying(oneShot); })) << "a one-shot effect ends";
  EXPECT_TRUE(audio.isEffectPlaying(looping)) << "a looping effect goes on";
  audio.stopEffect(looping);
  EXPECT_FALSE(audio.isEffectPlaying(looping));
  audio.stopEffect(12345);  // an unknown id is ignored
}

TEST_F(SdlAudioEngineTest, MusicLoopsUntilStopped) {
  sdl::SdlAudioEngine audio;
  audio.playBackgroundMusic("short.wav", true);
  EXPECT_TRUE(audio.isMusicPlaying());
  SDL_Delay(400);  // longer than the sound
  EXPECT_TRUE(audio.isMusicPlaying()) << "looping music starts again at its end";
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isMusicPlaying());

  audio.playBackgroundMusic("short.wav", false);
  EXPECT_TRUE(within(3.0, [&] { return !audio.isMusicPlaying(); })) << "music without a loop ends";
}

TEST_F(SdlAudioEngineTest, VolumesAreClampedAndASilentSoundStillStarts) {
  sdl::SdlAudioEngine audio;
  audio.setEffectsVolume(0.0f);
  const unsigned silent = audio.playEffect("long.wav", true);
  ASSERT_NE(silent, 0u) << "an effect is started at volume 0";
  EXPECT_TRUE(audio.isEffectPlaying(silent));
  EXPECT_EQ(audio.effectMixerVolume(silent), 0);

  const unsigned half = audio.playEffect("long.wav", true, 1.0f, 0.0f, 0.5f);
  audio.setEffectsVolume(1.0f);
  EXPECT_EQ(audio.effectMixerVolume(silent), MIX_MAX_VOLUME) << "turning the volume up is heard at once";
  EXPECT_EQ(audio.effectMixerVolume(half), MIX_MAX_VOLUME / 2) << "the gain scales the effects volume";

  const struct {
    float asked;
    float kept;
  } table[] = {{7.0f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.25f, 0.25f}};
  for (const auto& row : table) {
    audio.setEffectsVolume(row.asked);
    audio.setBackgroundMusicVolume(row.asked);
    EXPECT_EQ(audio.getEffectsVolume(), row.kept) << "effects volume asked " << row.asked;
    EXPECT_EQ(audio.getBackgroundMusicVolume(), row.kept) << "music volume asked " << row.asked;
    EXPECT_EQ(audio.musicMixerVolume(), static_cast<int>(std::lround(row.kept * MIX_MAX_VOLUME)));
    EXPECT_EQ(audio.effectMixerVolume(silent), static_cast<int>(std::lround(row.kept * MIX_MAX_VOLUME)));
  }
}

TEST_F(SdlAudioEngineTest, AMissingOrBrokenFileIsLoggedOnceAndPlaysAsNothing) {
  sdl::SdlAudioEngine audio;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(audio.playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("broken.mp3"), 0u);
    audio.playBackgroundMusic("missing_music.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
  }
  const std::vector<std::string> lines = engine::takeLogLines();
  EXPECT_EQ(linesWith(lines, "missing.mp3"), 1) << "logged once with its name";
  EXPECT_EQ(linesWith(lines, "broken.mp3"), 1);
  EXPECT_EQ(linesWith(lines, "missing_music.mp3"), 1);
  EXPECT_NE(audio.playEffect("short.wav"), 0u) << "other sounds still play";
}

// Silence closes the device after two seconds, so that SDL's sound thread stops waking; the next
// effect or music opens it again and plays as before. Loaded music, even paused, or a playing
// effect keeps it open.
TEST_F(SdlAudioEngineTest, SilenceClosesTheDeviceAndTheNextSoundOpensItAgain) {
  sdl::SdlAudioEngine audio;
  ASSERT_TRUE(audio.hasDevice());
  EXPECT_FALSE(audio.closeDeviceIfSilent()) << "not at once";
  const unsigned looping = audio.playEffect("short.wav", true);
  SDL_Delay(2100);
  EXPECT_FALSE(audio.closeDeviceIfSilent()) << "a looping effect is still sounding";
  audio.stopEffect(looping);
  EXPECT_TRUE(within(3.0, [&] { return audio.closeDeviceIfSilent(); })) << "two seconds of silence close it";
  EXPECT_FALSE(audio.isDeviceOpen());
  EXPECT_FALSE(audio.isEffectPlaying(looping));

  audio.setEffectsVolume(0.5f);
  const unsigned effect = audio.playEffect("long.wav");
  ASSERT_NE(effect, 0u) << "an effect opens it again";
  EXPECT_TRUE(audio.isDeviceOpen());
  EXPECT_TRUE(audio.isEffectPlaying(effect));
  EXPECT_EQ(audio.effectMixerVolume(effect), MIX_MAX_VOLUME / 2) << "at the volume set while closed";
  EXPECT_TRUE(within(3.0, [&] { return !audio.isEffectPlaying(effect); })) << "and it ends as before";

  audio.setBackgroundMusicVolume(0.25f);
  audio.playBackgroundMusic("short.wav", true);
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(audio.musicMixerVolume(), MIX_MAX_VOLUME / 4);
  audio.pauseAll();
  SDL_Delay(2100);
  EXPECT_FALSE(audio.closeDeviceIfSilent()) << "paused music is kept to be resumed";
  audio.resumeAll();
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopBackgroundMusic();
  EXPECT_TRUE(within(3.0, [&] { return audio.closeDeviceIfSilent(); }));
  audio.playBackgroundMusic("short.wav", false);
  EXPECT_TRUE(audio.isMusicPlaying()) << "music opens it again too";
  EXPECT_TRUE(engine::takeLogLines().empty()) << "nothing failed";
}

TEST_F(SdlAudioEngineTest, WithoutASoundDeviceTheGameRunsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    sdl::SdlAudioEngine audio;
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(audio.playEffect("short.wav"), 0u);
    audio.playBackgroundMusic("short.wav", true);
    audio.setEffectsVolume(0.5f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f) << "the volumes are still kept";
    audio.pauseAll();
    audio.resumeAll();
  }
  EXPECT_EQ(linesWith(engine::takeLogLines(), "No sound device"), 1);
}

#ifdef VELMORA_ASSET_DIR
// The generated MP3 files, as the game plays them: music looping, effects once.
TEST_F(SdlAudioEngineTest, PlaysTheGamesMp3Sounds) {
  if (!engine::FileUtils::getInstance().isDirectoryExist(VELMORA_ASSET_DIR)) {
    GTEST_SKIP() << "no generated assets in " << VELMORA_ASSET_DIR;
  }
  engine::FileUtils::getInstance().setSearchPaths({VELMORA_ASSET_DIR});
  sdl::SdlAudioEngine audio;
  audio.playBackgroundMusic("mahjong_bg.mp3", true);
  EXPECT_TRUE(audio.isMusicPlaying());
  for (const char* effect :
       {"btn.mp3", "hint.mp3", "right_tap.mp3", "wrong_tap.mp3", "victory.mp3", "particle.mp3"}) {
    EXPECT_NE(audio.playEffect(effect), 0u) << effect << " decodes and starts";
  }
  EXPECT_TRUE(engine::takeLogLines().empty()) << "nothing failed";
}

// The track as the engine decodes it for the open device.
std::vector<std::uint8_t> decodedTrack(const std::string& name) {
  std::optional<std::vector<std::uint8_t>> bytes = engine::FileUtils::getInstance().readFile(name, nullptr);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  std::string reason;
  std::unique_ptr<sdl::Mp3PcmDecoder> decoder = sdl::Mp3PcmDecoder::open(
      bytes.value_or(std::vector<std::uint8_t>{}), {frequency, format, channels, 2048}, &reason);
  std::vector<std::uint8_t> pcm;
  if (decoder == nullptr || !decoder->decodeAll(
                                &pcm, std::size_t{64} << 20, [] { return false; }, &reason)) {
    ADD_FAILURE() << name << ": " << reason;
  }
  return pcm;
}

class SdlAudioEngineMusicTest : public SdlAudioEngineTest {
 protected:
  void SetUp() override {
    SdlAudioEngineTest::SetUp();
    if (!engine::FileUtils::getInstance().isDirectoryExist(VELMORA_ASSET_DIR)) {
      GTEST_SKIP() << "no generated assets in " << VELMORA_ASSET_DIR;
    }
    engine::FileUtils::getInstance().setSearchPaths({VELMORA_ASSET_DIR});
  }
  static constexpr int kFrameBytes = 4;  // 16-bit stereo, as the dummy device opens
};

// MP3 music is decoded once and then copied to the device as it is: the device hears the decoded
// track round and round, across the loop's seam; muted it hears silence while the music goes on,
// and paused, silence with the music still loaded.
TEST_F(SdlAudioEngineMusicTest, DecodedMusicLoopsWithoutASeamAndMutesAndPauses) {
  sdl::SdlAudioEngine audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.playBackgroundMusic("btn.mp3", true);  // about 0.2 s: a second of sound crosses the seam often
  EXPECT_TRUE(audio.isMusicPlaying()) << "music counts as playing while it decodes";
  ASSERT_TRUE(within(3.0, [&] { return audio.decodedMusicBytes() > 0; })) << "the decode comes in";
  const std::vector<std::uint8_t> track = decodedTrack("btn.mp3");
  EXPECT_EQ(audio.decodedMusicBytes(), track.size());
  DeviceTap tap;
  tap.listen(0.1);  // from a whole device buffer on
  std::vector<std::uint8_t> heard = tap.listen(1.0);
  ASSERT_GT(heard.size(), track.size() * 3);
  EXPECT_TRUE(isTrackOnLoop(heard, track, kFrameBytes)) << "the decoded track, looping without a seam";

  audio.setBackgroundMusicVolume(0.0f);
  tap.listen(0.1);
  EXPECT_TRUE(isSilent(tap.listen(0.3))) << "muted music is not heard";
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.setBackgroundMusicVolume(1.0f);
  tap.listen(0.1);
  heard = tap.listen(0.5);
  EXPECT_TRUE(isTrackOnLoop(heard, track, kFrameBytes)) << "unmuted, the track goes on";

  audio.pauseAll();
  tap.listen(0.1);
  EXPECT_TRUE(isSilent(tap.listen(0.3))) << "paused music is not heard";
  EXPECT_TRUE(audio.isMusicPlaying()) << "paused music is kept";
  audio.resumeAll();
  tap.listen(0.1);
  EXPECT_TRUE(isTrackOnLoop(tap.listen(0.5), track, kFrameBytes)) << "resumed";
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(audio.decodedMusicBytes(), 0u);
  tap.listen(0.1);
  EXPECT_TRUE(isSilent(tap.listen(0.3))) << "stopped music is not heard";
  EXPECT_TRUE(engine::takeLogLines().empty()) << "nothing failed";
}

// Music without a loop plays the decoded track once and ends.
TEST_F(SdlAudioEngineMusicTest, DecodedMusicWithoutALoopEnds) {
  sdl::SdlAudioEngine audio;
  audio.playBackgroundMusic("btn.mp3", false);
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_TRUE(within(3.0, [&] { return !audio.isMusicPlaying(); })) << "it ends";
}

// A track asked for while another decodes replaces it: the first is never handed over nor heard,
// and stopping during a decode leaves nothing playing, so the device still closes after the
// silence. Leaving with a decode under way joins the worker.
TEST_F(SdlAudioEngineMusicTest, ANewTrackOrAStopCancelsTheDecodeUnderWay) {
  const std::size_t victoryBytes = [] {
    sdl::SdlAudioEngine probe;  // the device must be open to decode for it
    return decodedTrack("victory.mp3").size();
  }();
  ASSERT_GT(victoryBytes, 0u);
  {
    sdl::SdlAudioEngine audio;
    audio.playBackgroundMusic("mahjong_bg.mp3", true);
    audio.playBackgroundMusic("victory.mp3", true);
    ASSERT_TRUE(within(3.0, [&] { return audio.decodedMusicBytes() > 0; }));
    EXPECT_EQ(audio.decodedMusicBytes(), victoryBytes) << "the track asked for last plays";
    SDL_Delay(500);
    EXPECT_EQ(audio.decodedMusicBytes(), victoryBytes) << "the replaced decode never comes in";

    audio.playBackgroundMusic("mahjong_bg.mp3", true);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    SDL_Delay(500);
    EXPECT_FALSE(audio.isMusicPlaying()) << "a stopped decode does not start the music";
    EXPECT_EQ(audio.decodedMusicBytes(), 0u);
    EXPECT_TRUE(within(4.0, [&] { return audio.closeDeviceIfSilent(); })) << "the silence closes the device";

    audio.playBackgroundMusic("mahjong_bg.mp3", true);
    EXPECT_TRUE(audio.isDeviceOpen()) << "music opens it again";
    ASSERT_TRUE(within(3.0, [&] { return audio.decodedMusicBytes() > 0; }));
    audio.playBackgroundMusic("victory.mp3", true);
  }  // leaves with the second decode under way
  EXPECT_TRUE(engine::takeLogLines().empty()) << "nothing failed";
}
#endif

}  // namespace
