#pragma once

#include "engine/Application.hpp"

namespace web {

// Stands in for the game's application object until that lands in this build: the title
// background and one card on a 1136 x 640 design area, and a first-run coin balance of 100 in the
// settings, so the page, its drawing, storage and offline copy can be tried.
class PlaceholderApp final : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

}  // namespace web
