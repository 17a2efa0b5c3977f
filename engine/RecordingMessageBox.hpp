#pragma once

#include <string>
#include <vector>

#include "engine/MessageBox.hpp"

namespace engine {

// Shows nothing and lists every box asked for, in order.
class RecordingMessageBox final : public MessageBox {
 public:
  struct Shown {
    std::string title;
    std::string message;
    bool operator==(const Shown&) const = default;
  };

  void show(const std::string& title, const std::string& message) override {
    shown_.push_back({title, message});
  }

  const std::vector<Shown>& shown() const { return shown_; }
  // The boxes since the last call, oldest first; clears the list.
  std::vector<Shown> takeShown() {
    std::vector<Shown> taken;
    taken.swap(shown_);
    return taken;
  }

 private:
  std::vector<Shown> shown_;
};

}  // namespace engine
