#include "backends/headless/sim/SimTouchCommands.hpp"

#include "backends/headless/sim/SimDriver.hpp"

namespace sim {
namespace {

constexpr double kMaxCoordinate = 16384;

enum class Phase { Tap, Down, Move, Up };

void addTouch(Driver& driver, const char* name, Phase phase) {
  const std::string usage = std::string(name) + " X Y";
  driver.addCommand({name,
                     {{"X", ArgKind::Number, -kMaxCoordinate, kMaxCoordinate, {}},
                      {"Y", ArgKind::Number, -kMaxCoordinate, kMaxCoordinate, {}}},
                     {},
                     usage},
                    [&driver, phase](const Command& command) {
                      if (!driver.process().isLaunched()) {
                        return Driver::error("not launched");
                      }
                      const auto x = static_cast<float>(command.args[0].number);
                      const auto y = static_cast<float>(command.args[1].number);
                      headless::HeadlessBackend& backend = driver.process().backend();
                      switch (phase) {
                        case Phase::Tap:
                          backend.tap(x, y);
                          break;
                        case Phase::Down:
                          backend.touchDown(x, y);
                          break;
                        case Phase::Move:
                          backend.touchMove(x, y);
                          break;
                        case Phase::Up:
                          backend.touchUp(x, y);
                          break;
                      }
                      return Driver::ok();
                    });
}

}  // namespace

void addTouchCommands(Driver& driver) {
  addTouch(driver, "tap", Phase::Tap);
  addTouch(driver, "down", Phase::Down);
  addTouch(driver, "move", Phase::Move);
  addTouch(driver, "up", Phase::Up);
}

}  // namespace sim
