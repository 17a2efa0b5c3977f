// Whether the board still offers a move: two free cards of one match class.
#include "board/PlayAreaScene.hpp"
#include "engine/Log.hpp"

bool PlayAreaScene::CheckPossibleMoves() {
  const FreeClassList freeClasses = collectFreeClasses();
  // Not a number of pairs: three free cards of one class count 2.
  const std::size_t count = freeClasses.repeats().size();
  engine::log("CheckPossibleMoves = %lu", static_cast<unsigned long>(count));
  for (std::size_t i = 0; i < count; ++i) {
    engine::logLine("");
  }
  return count > 0;
}
