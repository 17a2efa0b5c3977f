#pragma once

#include <algorithm>
#include <cstdint>

namespace sdl {

// floor(n / d) for 0 <= n <= most by a multiply and a shift, the same quotient as a division gives.
// With 2^shift >= most * d and factor = ceil(2^shift / d) = (2^shift + e) / d, 0 <= e < d,
// n * factor / 2^shift exceeds n / d by n e / (d 2^shift) < 1 / d, which never reaches the next
// whole number.
struct ExactQuotient {
  // For 0 < d and 0 <= most < 2^31: the factor then fits in 32 bits and n times it in 64.
  ExactQuotient(std::int64_t d, std::int64_t most) {
    const std::uint64_t reach =
        static_cast<std::uint64_t>(std::max<std::int64_t>(most, 1)) * static_cast<std::uint64_t>(d);
    while ((std::uint64_t{1} << shift) < reach) {
      ++shift;
    }
    factor = static_cast<std::uint32_t>(((std::uint64_t{1} << shift) + static_cast<std::uint64_t>(d) - 1) /
                                        static_cast<std::uint64_t>(d));
  }
  std::uint32_t of(std::uint32_t n) const {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * factor) >> shift);
  }
  std::uint32_t factor = 0;
  int shift = 0;
};

}  // namespace sdl
