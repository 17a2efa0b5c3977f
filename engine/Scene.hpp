#pragma once

#include "engine/Node.hpp"

namespace engine {

// The root of what the director shows: as large as the design area, placed by its bottom-left corner.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  std::string getDescription() const override { return "Scene"; }
};

}  // namespace engine
