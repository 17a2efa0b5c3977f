#pragma once

#include <string>
#include <utility>

#include "engine/SettingsBackend.hpp"

namespace engine {

// Keeps the settings text in memory: for tests, benchmarks and fuzzers, which want a store that
// touches no disk and lets them see what a flush stored. It can be told to refuse moving a damaged
// copy aside, to show what the store does when it cannot.
class MemorySettingsBackend final : public SettingsBackend {
 public:
  // Nothing stored yet.
  MemorySettingsBackend() = default;
  // `stored` is what the first load reads.
  explicit MemorySettingsBackend(std::string stored) : text_(std::move(stored)), present_(true) {}

  LoadStatus load(std::string& text, std::string&) override {
    if (!present_) {
      return LoadStatus::Absent;
    }
    text = text_;
    return LoadStatus::Loaded;
  }
  bool store(const std::string& text, std::string&) override {
    text_ = text;
    present_ = true;
    ++stores_;
    return true;
  }
  bool moveAside(std::string& newName, std::string& reason) override {
    if (!canMoveAside_) {
      reason = "not allowed";
      return false;
    }
    newName = "memory.corrupt";
    text_.clear();
    present_ = false;
    return true;
  }
  std::string describe() const override { return "memory"; }

  // The text stored last (or given at the start), and how many stores there were.
  const std::string& text() const { return text_; }
  bool present() const { return present_; }
  int stores() const { return stores_; }
  void setCanMoveAside(bool can) { canMoveAside_ = can; }

 private:
  std::string text_;
  bool present_ = false;
  bool canMoveAside_ = true;
  int stores_ = 0;
};

}  // namespace engine
