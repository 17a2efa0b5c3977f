/*
 * Finds the board by type among the direct children of the running scene. A board nested deeper is
 * not found, and without a director or a running scene the answer is null.
 */
#include "gamestate/RunningBoard.hpp"

#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"

namespace gamestate {

const PlayAreaScene* runningBoard() {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) {
    return nullptr;
  }
  for (const engine::Node* child : scene->getChildren()) {
    if (const auto* board = dynamic_cast<const PlayAreaScene*>(child)) {
      return board;
    }
  }
  return nullptr;
}

}  // namespace gamestate
