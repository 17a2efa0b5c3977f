// The drawing of turned pictures finds each pixel's texel as a quotient by a multiply and a shift;
// a texel one off shows, so the quotient must be a division's for every numerator it is given.
#include "backends/sdl/ExactQuotient.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct QuotientCase {
  std::int64_t divisor;
  std::int64_t most;
};

// Numerators where a quotient too large or too small shows first: each side of the multiples of
// the divisor, the largest allowed, and every one of the first few thousand.
std::vector<std::int64_t> numeratorsFor(const QuotientCase& c) {
  std::vector<std::int64_t> numerators;
  for (std::int64_t n = 0; n <= std::min<std::int64_t>(c.most, 4096); ++n) {
    numerators.push_back(n);
  }
  const std::int64_t multiples = c.most / c.divisor;
  const std::int64_t every = std::max<std::int64_t>(1, multiples / 4096);
  for (std::int64_t k = 1; k <= multiples + 1; k += every) {
    for (const std::int64_t n : {k * c.divisor - 1, k * c.divisor}) {
      if (n <= c.most) {
        numerators.push_back(n);
      }
    }
  }
  numerators.push_back(c.most);
  return numerators;
}

TEST(ExactQuotient, GivesTheQuotientOfADivisionUpToTheLargestNumerator) {
  const QuotientCase cases[] = {
      {1, 0},                    // nothing but zero
      {1, 2147483647},           // the largest numerator, divided by one
      {3, 90},                   // a tiny triangle
      {255, 65025},              // a byte's product
      {1600, 1600 * 32},         // a flake: twice its size squared, a 32-texel picture
      {7919, 7919 * 300},        // a prime area, a large picture
      {65535, 2147483647},       // the factor's largest shift
      {1 << 20, 2147483647},     // a power of two
      {1073741823, 2147483647},  // the largest area, two texels across
      {46341, 46341 * 46340},    // most near 2^31, with the quotient large
  };
  for (const QuotientCase& c : cases) {
    const sdl::ExactQuotient quotient(c.divisor, c.most);
    int wrong = 0;
    for (const std::int64_t n : numeratorsFor(c)) {
      const auto expected = static_cast<std::uint32_t>(n / c.divisor);
      const std::uint32_t got = quotient.of(static_cast<std::uint32_t>(n));
      if (got != expected && wrong++ < 3) {
        ADD_FAILURE() << n << " / " << c.divisor << " (up to " << c.most << "): " << got << ", not "
                      << expected;
      }
    }
    EXPECT_EQ(wrong, 0) << "numerators given a wrong quotient, dividing by " << c.divisor;
  }
}

}  // namespace
