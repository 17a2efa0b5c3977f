#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A decoded picture: RGBA, 8 bits a channel, rows from top to bottom, no padding between rows.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
  bool premultiplied = false;        // colour channels already multiplied by alpha

  // Has a size and exactly the bytes that size needs.
  bool isValid() const;
  // Multiplies the colour channels by alpha, once.
  void premultiply();
};

}  // namespace engine
