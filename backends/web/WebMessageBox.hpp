#pragma once

#include "engine/MessageBox.hpp"

namespace web {

// A small dialog in the page over the canvas, with an OK button.
class WebMessageBox final : public engine::MessageBox {
 public:
  void show(const std::string& title, const std::string& message) override;
};

}  // namespace web
