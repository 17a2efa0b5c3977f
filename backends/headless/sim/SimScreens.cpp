#include "backends/headless/sim/SimScreens.hpp"

#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Director.hpp"

namespace sim {

void addScreenCommandsAndState(Driver& driver) {
  driver.addCommand({"key", {{"KEY", ArgKind::Word, 0, 0, {"escape"}}}, {}, "key escape"},
                    [&driver](const Command&) {
                      if (!driver.process().isLaunched()) {
                        return Driver::error("not launched");
                      }
                      engine::Director::getInstance()->handleKeyReleased(engine::KeyCode::Back);
                      return Driver::ok();
                    });
}

}  // namespace sim
