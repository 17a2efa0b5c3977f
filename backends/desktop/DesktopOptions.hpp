#pragma once

#include <optional>
#include <string>

namespace desktop {

// What the `velmora` command line asks for.
struct DesktopOptions {
  int windowWidth = 1280;
  int windowHeight = 768;
  bool fullscreen = false;
  // The packaged asset folder; empty: the installed one beside the program, else the build's.
  std::string assetDir;
  // Run the small built-in scene instead of the game.
  bool demo = false;
  bool help = false;
  // The level to open straight away instead of the first screen (1 to 68), 0 for none, and whether
  // it is played in timer mode.
  int level = 0;
  bool timerMode = false;
};

// Parses the arguments after the program name. A bad argument gives nullopt and says why in `error`.
std::optional<DesktopOptions> parseDesktopOptions(int argc, const char* const* argv, std::string& error);

// The usage text for --help and for a bad argument.
std::string desktopUsage();

}  // namespace desktop
