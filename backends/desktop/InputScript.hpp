#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// One step of an input script, which plays touches and waits into the running window so that a
// measurement (or a bug report) can walk through the game without a person at the mouse.
struct ScriptStep {
  enum class Kind {
    Wait,        // let `seconds` of real time pass with the game running
    Tap,         // press and release the left button at window pixel (x, y)
    Escape,      // press and release the Escape key
    Memory,      // print the process's memory figures on standard output
    Frames,      // print the frames drawn so far and the CPU time used, on standard output
    Screenshot,  // save the next frame drawn as a PNG picture at `path`
    Quit,        // close the window, as its close button does
  };
  Kind kind = Kind::Wait;
  double seconds = 0.0;
  int x = 0;
  int y = 0;
  std::string path;
};

// Parses a script: one step a line, "wait S", "tap X Y", "key escape", "memory", "frames",
// "screenshot FILE.png", "quit"; blank
// lines and lines starting with '#' are skipped. A bad line rejects the script: nullopt, and
// "line N: what is wrong" in `error`.
std::optional<std::vector<ScriptStep>> parseInputScript(std::string_view text, std::string& error);

// The memory line "memory: rss_kb=N hwm_kb=N heap_used_kb=N heap_held_kb=N": resident and peak
// resident size, and the C heap's bytes in use and held from the system (-1 where unknown).
std::string memoryReport();

}  // namespace desktop
