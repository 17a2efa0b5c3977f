/*
 * Registers the command that jumps straight to a level. It refuses while no game is launched or a
 * scene transition is running, then builds the level scene and swaps it in.
 */
#include "backends/headless/sim/SimLevelCommands.hpp"

#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "game/LevelStart.hpp"

namespace sim {
namespace {

// Numbers outside the levels are allowed: they build a board with no cards, as the game would.
constexpr double kMaxLevelNumber = 9999;

}  // namespace

void addLevelCommands(Driver& driver) {
  // Points into the driver, which also owns the handler, so the two live equally long.
  SimProcess* process = &driver.process();
  driver.addCommand(
      {"open-level",
       {{"N", ArgKind::Integer, 0, kMaxLevelNumber, {}}, {"MODE", ArgKind::Word, 0, 0, {"timer"}}},
       {1, 2},
       "open-level N [timer]"},
      [process](const Command& command) {
        if (!process->isLaunched()) {
          return Driver::error("not launched");
        }
        engine::Director* director = engine::Director::getInstance();
        if (director->isInTransition()) {
          return Driver::error("a fade is running (wait for it to end)");
        }
        // "timer" is the only word the second argument accepts, so its presence alone sets the
        // mode: "open-level 3 timer" passes 3 and true.
        director->replaceScene(
            createLevelScene(static_cast<int>(command.args[0].integer), command.args.size() == 2));
        // Applies the swap now, so the next command already meets the new board.
        director->applyPendingScene();
        return Driver::ok();
      });
}

}  // namespace sim
