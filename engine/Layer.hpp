#pragma once

#include "engine/KeyCode.hpp"
#include "engine/Node.hpp"

namespace engine {

// A full-screen node: its content size is the design size, it is positioned by its bottom-left
// corner and scales about its centre (so a layer squeezed to 0.8 horizontally keeps the screen's
// centre line where it was).
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  std::string getDescription() const override { return "Layer"; }
  // A key came up while this layer is a screen of the running scene; layers ignore keys unless
  // they say otherwise.
  virtual void onKeyReleased(KeyCode /*key*/) {}
};

}  // namespace engine
