/*
 * Checks the MP3 decoder in two ways: its recognition of the format from a few bytes, and its
 * decoding of generated tracks into the sound device's format. The decoding tests need the asset
 * folder and an open dummy device, whose actual format is handed to every decoder they open.
 * SDL_mixer's decode of the same bytes serves as the reference; further tests cover cancelling,
 * the size limit, broken data and a truncated file.
 */
#include "backends/sdl/Mp3PcmDecoder.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// In a frame header the layer sits in bits 1 and 2 of the second byte, where 01 means layer III.
// So 0xfb (1111 1011) and 0xf3 (1111 0011) are accepted, while 0xfd (1111 1101) has 10, layer II,
// and is not. A lone 0xff lacks the byte that decides.
TEST(Mp3PcmDecoderTest, KnowsAnMp3FromItsFirstBytes) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool mp3;
  } cases[] = {
      {"an ID3 tag", {'I', 'D', '3', 4, 0}, true},
      {"an MPEG-1 layer III frame", {0xff, 0xfb, 0x90, 0x64}, true},
      {"an MPEG-2 layer III frame", {0xff, 0xf3, 0x40, 0xc4}, true},
      {"a layer II frame", {0xff, 0xfd, 0x90, 0x64}, false},
      {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, false},
      {"an Ogg file", {'O', 'g', 'g', 'S'}, false},
      {"one byte", {0xff}, false},
      {"nothing", {}, false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(sdl::Mp3PcmDecoder::looksLikeMp3(row.bytes), row.mp3) << row.name;
  }
}

#ifdef VELMORA_ASSET_DIR

// A missing file gives an empty vector, which SetUp uses to tell that the assets were not
// generated.
std::vector<std::uint8_t> assetBytes(const std::string& name) {
  std::ifstream in(std::string(VELMORA_ASSET_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dummy sound device, opened as the game opens its own, for SDL_mixer's decoder to compare with.
class Mp3PcmDecoderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (assetBytes("mahjong_bg.mp3").empty()) {
      GTEST_SKIP() << "no generated assets in " << VELMORA_ASSET_DIR;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048), 0) << Mix_GetError();
    // The device may have opened with other values than those asked for. Mix_LoadWAV converts to
    // the actual ones, so the decoder under test must be given the same for the bytes to be
    // comparable.
    Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
    device.frames = 2048;
    // TearDown also runs after a skipped SetUp; this flag keeps it from closing a device that was
    // never opened.
    opened = true;
  }
  void TearDown() override {
    if (opened) {
      Mix_CloseAudio();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // The whole track as SDL_mixer's music decoder gives it (Mix_LoadWAV decodes MP3 through it).
  std::vector<std::uint8_t> sdlMixerDecode(const std::vector<std::uint8_t>& mp3) {
    // The stream reads straight from `mp3` without copying it, and the final 1 makes SDL_mixer
    // close the stream itself.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(mp3.data(), static_cast<int>(mp3.size())), 1);
    EXPECT_NE(chunk, nullptr) << Mix_GetError();
    if (chunk == nullptr) {
      return {};
    }
    std::vector<std::uint8_t> pcm(chunk->abuf, chunk->abuf + chunk->alen);
    Mix_FreeChunk(chunk);
    return pcm;
  }

  // A fatal assertion cannot be used in a function that returns a value, so a failure here still
  // returns null and callers have to check for it before using the decoder.
  std::unique_ptr<sdl::Mp3PcmDecoder> open(const std::vector<std::uint8_t>& mp3) {
    std::string reason;
    std::unique_ptr<sdl::Mp3PcmDecoder> decoder = sdl::Mp3PcmDecoder::open(mp3, device, &reason);
    EXPECT_NE(decoder, nullptr) << reason;
    return decoder;
  }

  sdl::DeviceFormat device;
  bool opened = false;
};

// A track decoded ahead of time holds exactly the samples SDL_mixer's music decoder makes, so the
// music sounds the same as when it was decoded while playing; the length known before decoding
// is the decoded one, give or take a frame.
TEST_F(Mp3PcmDecoderDeviceTest, DecodesTheGamesMp3sSampleForSampleAsSdlMixer) {
  for (const char* name : {"mahjong_bg.mp3", "victory.mp3", "btn.mp3"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> mp3 = assetBytes(name);
    std::unique_ptr<sdl::Mp3PcmDecoder> decoder = open(mp3);
    ASSERT_NE(decoder, nullptr);
    const std::size_t estimated = decoder->estimatedPcmBytes();
    std::vector<std::uint8_t> pcm;
    std::string reason;
    ASSERT_TRUE(decoder->decodeAll(
        &pcm, std::size_t{64} << 20, [] { return false; }, &reason))
        << reason;
    const std::vector<std::uint8_t> expected = sdlMixerDecode(mp3);
    ASSERT_EQ(pcm.size(), expected.size()) << "as long as SDL_mixer's decode";
    // Compared inside EXPECT_TRUE so that a mismatch does not print the two buffers.
    EXPECT_TRUE(pcm == expected) << "the same samples as SDL_mixer's decode";
    EXPECT_EQ(pcm.size() % static_cast<std::size_t>(device.frameBytes()), 0u) << "whole frames";
    // This must hold for the next line to mean anything: the sizes are unsigned, so a decode
    // longer than the estimate would wrap the subtraction to a huge number. With 16-bit stereo the
    // gap allowed is 4 bytes.
    EXPECT_LE(pcm.size(), estimated);
    EXPECT_LE(estimated - pcm.size(), static_cast<std::size_t>(device.frameBytes())) << "the estimate";
  }
}

TEST_F(Mp3PcmDecoderDeviceTest, StopsWhenCancelledOrPastTheLimit) {
  const std::vector<std::uint8_t> mp3 = assetBytes("mahjong_bg.mp3");
  std::vector<std::uint8_t> pcm;
  std::string reason;

  int slices = 0;
  std::unique_ptr<sdl::Mp3PcmDecoder> decoder = open(mp3);
  ASSERT_NE(decoder, nullptr);
  // The callback answers no at calls 1 to 3 and yes at call 4 (4 > 3). A count still at 4
  // afterwards shows that it was not asked again.
  EXPECT_FALSE(decoder->decodeAll(
      &pcm, std::size_t{64} << 20, [&] { return ++slices > 3; }, &reason));
  EXPECT_EQ(reason, "cancelled");
  EXPECT_EQ(slices, 4) << "asked between slices, and stopped at the first yes";

  decoder = open(mp3);
  ASSERT_NE(decoder, nullptr);
  // Emptied so that the size checked below comes from this decode alone, not from samples left by
  // the cancelled one.
  pcm.clear();
  EXPECT_FALSE(decoder->decodeAll(
      &pcm, 100000, [] { return false; }, &reason));
  EXPECT_NE(reason.find("limit"), std::string::npos) << reason;
  EXPECT_LE(pcm.size(), 100000u) << "never grows past the limit";
}

// Bytes that only look like MP3 are refused when opened, with mpg123's reason; a file cut short
// decodes as far as it goes.
TEST_F(Mp3PcmDecoderDeviceTest, RefusesBrokenFilesAndDecodesATruncatedOneAsFarAsItGoes) {
  std::string reason;
  const std::vector<std::uint8_t> garbage = {0xff, 0xfb, 0x00, 0x00, 'n', 'o', 't', ' ', 'a', ' ', 's', 'o'};
  EXPECT_EQ(sdl::Mp3PcmDecoder::open(garbage, device, &reason), nullptr);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(sdl::Mp3PcmDecoder::open({}, device, &reason), nullptr);

  std::vector<std::uint8_t> mp3 = assetBytes("mahjong_bg.mp3");
  std::unique_ptr<sdl::Mp3PcmDecoder> whole = open(mp3);
  mp3.resize(mp3.size() / 2);
  std::unique_ptr<sdl::Mp3PcmDecoder> half = open(mp3);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(half, nullptr);
  std::vector<std::uint8_t> wholePcm;
  std::vector<std::uint8_t> halfPcm;
  ASSERT_TRUE(whole->decodeAll(
      &wholePcm, std::size_t{64} << 20, [] { return false; }, &reason))
      << reason;
  ASSERT_TRUE(half->decodeAll(
      &halfPcm, std::size_t{64} << 20, [] { return false; }, &reason))
      << reason;
  // Half the bytes should give roughly half the samples, but not exactly, as the cut can fall
  // inside a frame. For a whole decode of 1,200,000 bytes, anything between 400,000 and 800,000
  // passes.
  EXPECT_GT(halfPcm.size(), wholePcm.size() / 3);
  EXPECT_LT(halfPcm.size(), wholePcm.size() * 2 / 3);
}

#endif

}  // namespace
