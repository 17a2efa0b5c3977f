#include "board/ShuffleRandom.hpp"

#include "engine/ProcessReset.hpp"

namespace {

struct TestingSeed {
  std::optional<std::uint32_t> seed;
  std::uint32_t generatorsMade = 0;
};

TestingSeed& testingSeed() {
  static TestingSeed instance;
  return instance;
}

}  // namespace

std::mt19937 makeShuffleGenerator() {
  TestingSeed& testing = testingSeed();
  if (testing.seed.has_value()) {
    std::seed_seq sequence{*testing.seed, testing.generatorsMade++};
    return std::mt19937(sequence);
  }
  // The default device: a named one ("default") is refused by some standard libraries (the web
  // build's aborts on it).
  std::random_device device;
  return std::mt19937(device());
}

std::uint32_t shuffleGeneratorsMadeForTesting() {
  return testingSeed().generatorsMade;
}

void setShuffleSeedForTesting(std::optional<std::uint32_t> seed) {
  testingSeed() = TestingSeed{seed, 0};
}

namespace {

// Put back by resetProcessState().
const engine::ProcessReset kShuffleSeedReset{engine::ResetStage::Rest,
                                             [] { setShuffleSeedForTesting(std::nullopt); }};

}  // namespace
