#pragma once

namespace sim {

class Driver;

// `open-level N [timer]`: sets WhichLevel and IsTimerMode and replaces the running scene with a
// new board at once, as the level select does, without its fade.
void addLevelCommands(Driver& driver);

}  // namespace sim
