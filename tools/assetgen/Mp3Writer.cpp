/*
 * Encodes mono float samples as a constant bit rate MP3 in memory with LAME. The settings are
 * fixed first, the samples go in chunk by chunk, the flush brings out what LAME still holds, and
 * the tag frame then replaces the placeholder at the start. A failed check prints a message and
 * aborts.
 */
#include "tools/assetgen/Mp3Writer.hpp"

#include <lame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

Bytes encodeMp3(const synth::Samples& samples, int kbps) {
  lame_global_flags* lame = lame_init();
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_in_samplerate(lame, synth::kSampleRate);
  lame_set_out_samplerate(lame, synth::kSampleRate);
  lame_set_brate(lame, kbps);
  lame_set_VBR(lame, vbr_off);
  lame_set_quality(lame, 2);
  lame_set_bWriteVbrTag(lame, 1);
  if (lame_init_params(lame) < 0) {
    std::fprintf(stderr, "assetgen: lame refused the MP3 settings\n");
    std::abort();
  }
  // LAME's worst case is 1.25 bytes per sample plus 7200, with 8192 to spare: 10000 samples
  // reserve 27892 bytes.
  Bytes out(samples.size() * 5 / 4 + 7200 + 8192);
  const int kChunk = 8192;
  size_t written = 0;
  for (size_t at = 0; at < samples.size(); at += kChunk) {
    // The last chunk is shorter: 20000 samples go in as 8192, 8192 and 3616.
    int count = static_cast<int>(std::min<size_t>(kChunk, samples.size() - at));
    int n = lame_encode_buffer_ieee_float(lame, samples.data() + at, samples.data() + at, count,
                                          out.data() + written, static_cast<int>(out.size() - written));
    if (n < 0) {
      std::fprintf(stderr, "assetgen: MP3 encoding failed (%d)\n", n);
      std::abort();
    }
    written += static_cast<size_t>(n);
  }
  int n = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size() - written));
  if (n < 0) {
    std::fprintf(stderr, "assetgen: MP3 encoding failed (%d)\n", n);
    std::abort();
  }
  written += static_cast<size_t>(n);
  out.resize(written);
  // The first frame was written as a placeholder; now that the length is known, put the tag there.
  unsigned char tag[8192];
  // This must come after the flush, when the totals are known, and before lame_close frees the
  // encoder.
  size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
  if (tagSize == 0 || tagSize > out.size()) {
    std::fprintf(stderr, "assetgen: lame gave no tag frame\n");
    std::abort();
  }
  std::copy_n(tag, tagSize, out.begin());
  lame_close(lame);
  return out;
}

}  // namespace assetgen
