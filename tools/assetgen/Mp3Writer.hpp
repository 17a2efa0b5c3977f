#pragma once

#include "tools/assetgen/AssetSet.hpp"
#include "tools/assetgen/Synth.hpp"

namespace assetgen {

// Mono constant-bitrate MP3 of the samples (kSampleRate), with the LAME tag in its first frame so
// that decoders drop the encoder's delay and padding: a sound lasts exactly as long as its samples
// and a loop joins without a gap.
Bytes encodeMp3(const synth::Samples& samples, int kbps);

}  // namespace assetgen
