#include "game/ProcessState.hpp"

#include "engine/ProcessReset.hpp"

void resetProcessState() {
  engine::runProcessResets();
}
