/*
 * Fills a BoardScreens with functions that make the popups and the level select, then installs it
 * for the board.
 */
#include "screens/ScreenInstall.hpp"

#include "board/BoardScreens.hpp"
#include "screens/CoinScene.hpp"
#include "screens/GameOverScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/PauseScene.hpp"

void installBoardScreensFromScreens() {
  BoardScreens screens;
  // The lambdas turn each class's own pointer into an engine::Layer*; createScene needs no such
  // step.
  screens.pausePopup = []() -> engine::Layer* { return PauseScene::create(); };
  screens.helpPopup = []() -> engine::Layer* { return HintPopup::create(); };
  screens.coinPopup = []() -> engine::Layer* { return CoinScene::create(); };
  screens.levelCompletePopup = []() -> engine::Layer* { return GameOverScene::create(); };
  screens.levelSelectScene = &LevelScreen::createScene;
  installBoardScreens(screens);
}
