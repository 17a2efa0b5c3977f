#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

// Which of SDL's renderers draws the window.
enum class RendererChoice {
  Auto,      // the GPU's, unless OpenGL would be drawn in software anyway (see RendererChoice.hpp)
  Gpu,       // the accelerated one, falling back to software when there is none
  Software,  // SDL's own software renderer
};

// What the `velmora` command line asks for.
struct DesktopOptions {
  int windowWidth = 1280;
  int windowHeight = 768;
  bool fullscreen = false;
  RendererChoice renderer = RendererChoice::Auto;
  // The packaged asset folder; empty: the installed one beside the program, else the build's.
  std::string assetDir;
  // Run the small built-in scene instead of the game.
  bool demo = false;
  bool help = false;
  bool version = false;
  // The level to open straight away instead of the first screen (1 to 68), 0 for none, and whether
  // it is played in timer mode.
  int level = 0;
  bool timerMode = false;
  // Seeds the shared random generator, so that a run deals the same boards as another.
  std::optional<std::uint32_t> seed;
  // A file of touches and waits to play into the window (see InputScript.hpp), empty for none.
  std::string scriptFile;
  // Print when the first frame was shown, then close.
  bool measureStartup = false;
  // A file to append the lines a screen reader would say to (the focus, picks, matches, popups),
  // for a speech synthesizer or a test; empty for none.
  std::string announceFile;
  // Show the game's debug lines on standard error too, not only its warnings and errors.
  bool verbose = false;
  // Less motion: the snow and the idle pulses of the buttons stand still (timings stay as they are).
  bool reducedMotion = false;
};

// Parses the arguments after the program name. A bad argument gives nullopt and says why in `error`.
std::optional<DesktopOptions> parseDesktopOptions(int argc, const char* const* argv, std::string& error);

// The usage text for --help and for a bad argument.
std::string desktopUsage();

// The line --version prints: the program's name and version.
std::string desktopVersion();

}  // namespace desktop
