#pragma once

#include <cstdint>

#include "engine/Node.hpp"

namespace desktop {

// A plain rectangle of one colour, the size of its content, centred on its position; drawn as an
// untextured quad with the node's opacity. The built-in demo scene is made of these.
class ColourPanel final : public engine::Node {
 public:
  static ColourPanel* create(engine::Size size, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  std::string getDescription() const override { return "ColourPanel"; }
  void draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) const override;

 private:
  ColourPanel(engine::Size size, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  std::uint8_t r_, g_, b_;
};

}  // namespace desktop
