#pragma once

#include "engine/MessageBox.hpp"

struct SDL_Window;

namespace sdl {

// The message box as a real dialog over the game's window (SDL's simple message box). Where no
// dialog can be shown (no display), the box is written to the log instead.
class SdlMessageBox final : public engine::MessageBox {
 public:
  // `window` (not owned, may be null) is the dialog's parent.
  explicit SdlMessageBox(SDL_Window* window) : window_(window) {}
  void show(const std::string& title, const std::string& message) override;

 private:
  SDL_Window* window_;
};

}  // namespace sdl
