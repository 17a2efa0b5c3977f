#pragma once

#include <cstdint>
#include <optional>
#include <random>

// A fresh generator for one permutation of the dealt faces, seeded with one value from a new
// nondeterministic random device. After setShuffleSeedForTesting(seed) each new generator is seeded
// from that seed and a running count instead, so a seeded run repeats exactly; nullopt goes back to
// the random device.
std::mt19937 makeShuffleGenerator();
void setShuffleSeedForTesting(std::optional<std::uint32_t> seed);
// How many generators were made since the seed was last set (counted only while a seed is set).
std::uint32_t shuffleGeneratorsMadeForTesting();
