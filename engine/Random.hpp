#pragma once

#include <cstdint>

namespace engine {

// The engine's shared uniform integer generator: one generator for the whole process, so that a
// seeded run (tests, the headless driver) repeats exactly.
int randomInt(int low, int high);  // uniform over the closed range [low, high]
std::uint32_t randomU32();         // uniform over all 32-bit values
void seedRandom(std::uint32_t seed);

}  // namespace engine
