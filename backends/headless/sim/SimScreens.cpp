/*
 * Registers the `key` command, which hands a named key straight to the director. The accepted
 * names are copied from the engine's own key table, so the command's syntax follows that table.
 * The handler refers to the driver, which must therefore outlive the command.
 */
#include "backends/headless/sim/SimScreens.hpp"

#include <optional>
#include <string>
#include <vector>

#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Director.hpp"
#include "engine/KeyNames.hpp"

namespace sim {

void addScreenCommandsAndState(Driver& driver) {
  const std::vector<std::string> names(engine::kKeyNames.begin(), engine::kKeyNames.end());
  driver.addCommand({"key", {{"KEY", ArgKind::Word, 0, 0, names}}, {}, "key NAME"},
                    [&driver](const Command& command) {
                      if (!driver.process().isLaunched()) {
                        return Driver::error("not launched");
                      }
                      const std::optional<engine::KeyCode> key = engine::keyCodeNamed(command.args[0].text);
                      engine::Director* director = engine::Director::getInstance();
                      // Back is delivered as a release and the others as a press. An empty
                      // optional equals no key, so `*key` is read only when there is one.
                      if (key == engine::KeyCode::Back) {
                        director->handleKeyReleased(*key);
                      } else if (key) {
                        director->handleKeyPressed(*key);
                      }
                      return Driver::ok();
                    });
}

}  // namespace sim
