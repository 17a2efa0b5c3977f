/*
 * Turns the arguments after the program name into one DesktopOptions and builds the help and
 * version texts. A single left-to-right walk matches each argument by its exact text; an option
 * with a value checks the next argument, stores it and steps over it. The first bad argument ends
 * the walk with a message in error and nullopt, so a half-filled struct never reaches the caller.
 * Nothing here prints or opens a file.
 */
#include "backends/desktop/DesktopOptions.hpp"

#include <charconv>
#include <string>
#include <string_view>

#include "BuildInfo.hpp"
#include "board/LevelLayout.hpp"

namespace desktop {
namespace {

// Both limits are inclusive. The --window error message spells out 64 and 16384 by hand, so it has
// to change together with these.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

// The end check makes the whole text count: "768" passes, while "768px" stops at the p and fails.
// Empty text, a leading plus or space, and a number too large for int fail in from_chars. A number
// that parses but is out of range, such as 63, is already in value when this returns false.
bool parseSide(std::string_view text, int& value) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && value >= kMinWindowSide &&
         value <= kMaxWindowSide;
}

// "WxH", for example "1280x768".
bool parseWindowSize(std::string_view text, int& width, int& height) {
  // Splits at the first x, so "1280x768x2" leaves "768x2" as the height, which parseSide refuses.
  // The width may already be set when the height fails.
  const std::size_t cross = text.find('x');
  return cross != std::string_view::npos && parseSide(text.substr(0, cross), width) &&
         parseSide(text.substr(cross + 1), height);
}

// Level 0 is refused because DesktopOptions uses it for "none asked for"; kLevelCount itself is
// accepted.
bool parseLevel(std::string_view text, int& level) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), level);
  return status == std::errc() && end == text.data() + text.size() && level >= 1 && level <= kLevelCount;
}

// The unsigned type sets the range: from_chars takes no minus sign for it and reports 4294967296
// as out of range, so no limits are compared here.
bool parseSeed(std::string_view text, std::uint32_t& seed) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return status == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<DesktopOptions> parseDesktopOptions(int argc, const char* const* argv, std::string& error) {
  DesktopOptions options;
  // Starts at 0 because argv here begins after the program name. An option given twice keeps its
  // last value.
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Must be tested before argv[i + 1] is read. It says only that another argument follows, not
    // what it looks like.
    const bool hasValue = i + 1 < argc;
    if (arg == "--window") {
      if (!hasValue || !parseWindowSize(argv[i + 1], options.windowWidth, options.windowHeight)) {
        error = "--window needs a size WxH, each side from 64 to 16384 pixels (for example 1280x768)";
        return std::nullopt;
      }
      // Steps over the value, which the next turn would otherwise reject as an unknown option.
      ++i;
    } else if (arg == "--renderer") {
      // A missing value becomes an empty view, which matches none of the three names and so ends
      // in the same error as a wrong one.
      const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
      if (value == "auto") {
        options.renderer = RendererChoice::Auto;
      } else if (value == "gpu") {
        options.renderer = RendererChoice::Gpu;
      } else if (value == "software") {
        options.renderer = RendererChoice::Software;
      } else {
        error = "--renderer needs auto, gpu or software";
        return std::nullopt;
      }
      ++i;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--assets") {
      if (!hasValue || std::string_view(argv[i + 1]).empty()) {
        error = "--assets needs a folder";
        return std::nullopt;
      }
      options.assetDir = argv[++i];
    } else if (arg == "--level") {
      if (!hasValue || !parseLevel(argv[i + 1], options.level)) {
        error = "--level needs a level number from 1 to " + std::to_string(kLevelCount);
        return std::nullopt;
      }
      ++i;
    } else if (arg == "--seed") {
      // Parsed into a plain integer first, since options.seed is optional: it stays unset without
      // --seed, which keeps "--seed 0" distinct from no seed.
      std::uint32_t seed = 0;
      if (!hasValue || !parseSeed(argv[i + 1], seed)) {
        error = "--seed needs a whole number from 0 to 4294967295";
        return std::nullopt;
      }
      options.seed = seed;
      ++i;
    } else if (arg == "--script") {
      if (!hasValue || std::string_view(argv[i + 1]).empty()) {
        error = "--script needs a file";
        return std::nullopt;
      }
      options.scriptFile = argv[++i];
    } else if (arg == "--measure-startup") {
      options.measureStartup = true;
    } else if (arg == "--timer") {
      options.timerMode = true;
    } else if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--announce") {
      if (!hasValue || std::string_view(argv[i + 1]).empty()) {
        error = "--announce needs a file";
        return std::nullopt;
      }
      options.announceFile = argv[++i];
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--reduced-motion") {
      options.reducedMotion = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only sets a flag; the walk goes on, so a bad argument after --help still gives an error.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  // Checked after the walk so that --timer may come before or after --level. Level is 0 here only
  // when no --level was given, as parseLevel refuses 0.
  if (options.timerMode && options.level == 0) {
    error = "--timer goes with --level N";
    return std::nullopt;
  }
  return options;
}

// The level range comes from kLevelCount, the limit parseLevel uses, so the two agree. The window
// default and the seed range are plain text and have to be kept in step by hand.
std::string desktopUsage() {
  const std::string levels = "1 to " + std::to_string(kLevelCount);
  return "usage: velmora [options]\n"
         "  --window WxH    window size in pixels (default 1280x768)\n"
         "  --fullscreen    start in full screen (F11 switches at any time)\n"
         "  --renderer R    auto (default: the GPU, or software where OpenGL would be\n"
         "                  drawn in software anyway; --verbose says which), gpu or software\n"
         "  --assets DIR    the game's asset folder (default: the installed one)\n"
         "  --level N       open level N (" +
         levels +
         ") instead of the first screen\n"
         "  --timer         play that level in timer mode\n"
         "  --demo          show a small built-in scene instead of the game\n"
         "  --seed N        seed the random deal (0 to 4294967295), so runs repeat\n"
         "  --script FILE   play the touches and waits in FILE into the window, one a line:\n"
         "                  wait S | tap X Y | key escape | memory | frames |\n"
         "                  screenshot F.png | quit (X Y in window pixels; memory prints\n"
         "                  the resident memory, frames the frames drawn and CPU time)\n"
         "  --measure-startup  print when the first frame was shown, then close\n"
         "  --announce FILE write what a screen reader would say to FILE, one line each\n"
         "                  (a named pipe feeds a speech synthesizer)\n"
         "  --verbose       show the game's debug lines on standard error too, not only\n"
         "                  its warnings and errors (also VELMORA_LOG=debug)\n"
         "  --reduced-motion  keep the snow and the buttons' idle pulses still\n"
         "  --help          this text\n"
         "  --version       print the name and version\n"
         "keys:\n"
         "  arrows, Tab, Shift+Tab  move the focus to a card or button\n"
         "  Return, Space   use it, as a tap would\n"
         "  H, S, P, F1     on a board: hint, shuffle, pause, help\n"
         "  L               say the focused card or button, a card with where it lies\n"
         "  I               say the tiles left, the clock (timer mode) and the coins\n"
         "  Escape          back; F11 full screen; Ctrl+Q quit\n";
}

std::string desktopVersion() {
  return std::string(buildinfo::kName) + " " + buildinfo::kVersion + "\n";
}

}  // namespace desktop
