#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/AssetSet.hpp"
#include "tools/assetgen/Synth.hpp"

namespace assetgen {

// One sound before encoding.
struct SoundClip {
  std::string name;
  synth::Samples samples;
  bool looped;  // the background music: its end runs straight on into its start
  int kbps;
};

// Every sound of the game, synthesised (the same samples every run).
std::vector<SoundClip> synthesiseSounds();

// Every sound effect and the background music, encoded as MP3.
void addSounds(AssetSet& set);

}  // namespace assetgen
