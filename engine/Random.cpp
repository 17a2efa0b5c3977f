#include "engine/Random.hpp"

#include <cassert>
#include <random>

namespace engine {
namespace {

std::mt19937& generator() {
  static std::mt19937 instance{std::random_device{"default"}()};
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
