#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/Image.hpp"

// How far apart two pictures of the same size are, over every channel of every pixel (alpha too).
struct PictureDifference {
  int largest = 0;    // the largest difference of one channel, 0 to 255
  double mean = 0.0;  // the mean difference of a channel
};

inline PictureDifference pictureDifference(const engine::Image& a, const engine::Image& b) {
  PictureDifference difference;
  if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) {
    difference.largest = 255;
    difference.mean = 255.0;
    return difference;
  }
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    difference.largest = std::max(difference.largest, d);
    sum += static_cast<std::uint64_t>(d);
  }
  difference.mean = static_cast<double>(sum) / static_cast<double>(a.pixels.size());
  return difference;
}
