#include "tools/assetgen/Mp3Writer.hpp"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace assetgen::synth;

// Decodes an MP3 the way the game's audio does (mpg123, gapless), to mono floats.
Samples decode(const assetgen::Bytes& mp3) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(handle);
  mpg123_format(handle, kSampleRate, MPG123_MONO, MPG123_ENC_FLOAT_32);
  mpg123_open_feed(handle);
  mpg123_feed(handle, mp3.data(), mp3.size());
  Samples out;
  std::vector<unsigned char> buffer(16384);
  while (true) {
    size_t done = 0;
    int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
    const auto* floats = reinterpret_cast<const float*>(buffer.data());
    out.insert(out.end(), floats, floats + done / sizeof(float));
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
      break;
  }
  mpg123_delete(handle);
  return out;
}

TEST(Mp3Writer, DecodesToExactlyTheEncodedLength) {
  // The LAME tag lets the decoder drop the encoder's delay and padding.
  Track track(0.2, false);
  track.add(0, 0.2, 1.0, [](double t) { return 0.5 * sine(660, t); });
  Samples decoded = decode(assetgen::encodeMp3(track.samples(), 96));
  EXPECT_EQ(decoded.size(), track.samples().size());
}

TEST(Mp3Writer, KeepsTheSoundAndItsLevel) {
  Track track(0.5, false);
  track.add(0, 0.5, 1.0, [](double t) { return sine(440, t); });
  track.normalise(-3);
  Samples decoded = decode(assetgen::encodeMp3(track.samples(), 96));
  ASSERT_EQ(decoded.size(), track.samples().size());
  EXPECT_NEAR(peakDbfs(decoded), -3.0, 0.5);
  EXPECT_LT(peakDbfs(decoded), -1.0) << "encoding does not push the peak past -1 dBFS";
  // Lined up sample for sample: the difference is small everywhere but at the very edges.
  double error = 0;
  for (size_t i = 2000; i + 2000 < decoded.size(); ++i)
    error = std::max(error, std::fabs(static_cast<double>(decoded[i] - track.samples()[i])));
  EXPECT_LT(error, 0.05);
}

}  // namespace
