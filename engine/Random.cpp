#include "engine/Random.hpp"

#include <cassert>
#include <random>

namespace engine {
namespace {

std::mt19937& generator() {
  // The default device: a named one ("default") is refused by some standard libraries (the web
  // build's aborts on it).
  static std::mt19937 instance{std::random_device{}()};
  return instance;
}

}  // namespace

int randomInt(int low, int high) {
  assert(low <= high);
  return std::uniform_int_distribution<int>(low, high)(generator());
}

std::uint32_t randomU32() { return static_cast<std::uint32_t>(generator()()); }

void seedRandom(std::uint32_t seed) { generator().seed(seed); }

}  // namespace engine
