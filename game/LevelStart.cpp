/*
 * Opens a board by storing the level and mode in globals and only then building the scene, either
 * at once or when the launch calls the stored factory.
 */
#include "game/LevelStart.hpp"

#include "app/PlayerState.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Scene.hpp"
#include "game/GameApp.hpp"

engine::Scene* createLevelScene(int level, bool timerMode) {
  WhichLevel = level;
  IsTimerMode = timerMode;
  return PlayAreaScene::createScene();
}

void openLevelAtStart(GameApp& app, int level, bool timerMode) {
  // The level and mode are captured by value, because the lambda runs after this function has
  // returned.
  app.setFirstScene([level, timerMode] { return createLevelScene(level, timerMode); });
}
