/*
 * Registers the four touch commands, which pass points to the headless backend. Their handlers
 * share one finger state, so `down` must come before `move` or `up`, and `tap` needs the finger
 * lifted. Each handler first runs the same check of process, launch and point, and changes the
 * finger or the backend only once that passes.
 */
#include "backends/headless/sim/SimTouchCommands.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "backends/headless/sim/SimDriver.hpp"

namespace sim {
namespace {

constexpr double kMaxCoordinate = 16384;

// Whether the finger is down, and in which run of the process it went down (a relaunch lifts it).
struct Finger {
  bool down = false;
  std::uint64_t launch = 0;
};

CommandSyntax touchSyntax(const char* name) {
  const std::string usage = std::string(name) + " X Y";
  return {name,
          {{"X", ArgKind::Number, 0, kMaxCoordinate, {}}, {"Y", ArgKind::Number, 0, kMaxCoordinate, {}}},
          {},
          usage};
}

// An error when (x, y) lies outside the window, else empty.
std::string outsideWindow(headless::HeadlessBackend& backend, double x, double y) {
  // The right and bottom edges are exclusive: in a window 800 wide, x = 799.5 passes and x = 800
  // is refused. The lower bound of 0 is stated in touchSyntax.
  const engine::Size window = backend.windowSize();
  if (x < window.width && y < window.height) {
    return {};
  }
  char text[128];
  std::snprintf(text, sizeof text, "(%g, %g) lies outside the %g x %g window", x, y,
                static_cast<double>(window.width), static_cast<double>(window.height));
  return text;
}

}  // namespace

void addTouchCommands(Driver& driver) {
  // Shared ownership keeps this state alive after the function returns, and every handler's copy
  // of the pointer sees the same finger.
  auto finger = std::make_shared<Finger>();
  SimProcess* process = &driver.process();
  // Checks the process and the point; on success `x` and `y` hold the point.
  auto prepare = [process, finger](const Command& command, float& x, float& y) -> std::string {
    if (!process->isLaunched()) {
      return "not launched";
    }
    // A launch number that differs means the process was relaunched, so a finger held in the
    // earlier run no longer counts. After `down` in run 1 and a relaunch, `up` in run 2 reports
    // that no finger is down. The initial 0 differs from the first run's 1, so the first command
    // also starts with the finger up.
    if (finger->launch != process->launchCount()) {
      *finger = {false, process->launchCount()};
    }
    const double px = command.args[0].number;
    const double py = command.args[1].number;
    std::string error = outsideWindow(process->backend(), px, py);
    // The point is filled in even when it lies outside the window; the handlers return on the
    // error before using it.
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    return error;
  };

  driver.addCommand(touchSyntax("down"), [process, finger, prepare](const Command& command) {
    float x = 0, y = 0;
    if (std::string error = prepare(command, x, y); !error.empty()) {
      return Driver::error(error);
    }
    if (finger->down) {
      return Driver::error("the finger is already down (up X Y lifts it)");
    }
    finger->down = true;
    process->backend().touchDown(x, y);
    return Driver::ok();
  });

  driver.addCommand(touchSyntax("move"), [process, finger, prepare](const Command& command) {
    float x = 0, y = 0;
    if (std::string error = prepare(command, x, y); !error.empty()) {
      return Driver::error(error);
    }
    if (!finger->down) {
      return Driver::error("no finger is down (down X Y puts it down)");
    }
    // A move leaves the state as it is, so any number may follow one `down`.
    process->backend().touchMove(x, y);
    return Driver::ok();
  });

  driver.addCommand(touchSyntax("up"), [process, finger, prepare](const Command& command) {
    float x = 0, y = 0;
    if (std::string error = prepare(command, x, y); !error.empty()) {
      return Driver::error(error);
    }
    if (!finger->down) {
      return Driver::error("no finger is down (down X Y puts it down)");
    }
    finger->down = false;
    process->backend().touchUp(x, y);
    return Driver::ok();
  });

  driver.addCommand(touchSyntax("tap"), [process, finger, prepare](const Command& command) {
    float x = 0, y = 0;
    if (std::string error = prepare(command, x, y); !error.empty()) {
      return Driver::error(error);
    }
    // A tap contains its own down and up, so it is refused in the middle of a drag and leaves the
    // finger state untouched.
    if (finger->down) {
      return Driver::error("the finger is down (up X Y lifts it first)");
    }
    process->backend().tap(x, y);
    return Driver::ok();
  });
}

}  // namespace sim
