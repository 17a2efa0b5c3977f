#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerState.hpp"
#include "backends/headless/HeadlessBackend.hpp"
#include "board/LevelLayout.hpp"
#include "board/PlayAreaScene.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/MemorySettingsBackend.hpp"
#include "engine/Random.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "game/ProcessState.hpp"
#include "tests/support/BoardStage.hpp"

// One card of a hand-made board.
struct PlacedCard {
  int layer;
  int row;
  int column;
  int face;
};

// A fresh engine showing a board: a 1280 x 768 window over the 1024 x 768 design area, the wide-screen
// profile the game always starts with (squeeze 0.8, margin 44), in-memory pictures of the generated
// assets' sizes in design units (cards 60 x 90 at a pitch of 54 x 84, so neighbours overlap), recorded
// sounds, settings in memory, and seeded random sources.
class BoardFixture : public ::testing::Test {
 protected:
  static constexpr float kCardWidth = testing_support::kCardWidth;
  static constexpr float kCardHeight = testing_support::kCardHeight;

  void SetUp() override {
    resetProcessState();
    engine::resetLog();
    engine::setLogToStderr(false);
    engine::SettingsStore::install(std::make_unique<engine::MemorySettingsBackend>());
    auto audio = std::make_unique<engine::RecordingAudioEngine>();
    sounds = audio.get();
    engine::AudioEngine::install(std::move(audio));
    backend = std::make_unique<headless::HeadlessBackend>(testing_support::kBoardWindow);
    scene = testing_support::runBoardView("test");
    testing_support::addBoardPictures();

    WhichLevel = 1;
    IsTimerMode = false;
    IsPauseScene = false;
    IsVictoryScene = false;
    IsCoinScene = false;
    ShowHint = true;
    isIphone = true;
    I5Width = 44;
    engine::seedRandom(1234);
    setShuffleSeedForTesting(99);
    setCoins(100);
  }

  void TearDown() override {
    resetProcessState();
    engine::setLogToStderr(true);
  }

  static void addPicture(const std::string& name, float width, float height) {
    testing_support::addPicture(name, width, height);
  }

  static void setCoins(int coins) {
    engine::SettingsStore::getInstance().setIntegerForKey("TotaleCoins", coins);
    engine::SettingsStore::getInstance().flush();
  }
  static int coins() { return engine::SettingsStore::getInstance().getIntegerForKey("TotaleCoins"); }

  // A new board for `level`, shown in the running scene.
  PlayAreaScene* buildBoard(int level, bool timerMode = false) {
    WhichLevel = level;
    IsTimerMode = timerMode;
    board = PlayAreaScene::create();
    EXPECT_NE(board, nullptr) << "building a board never fails";
    scene->addChild(board);
    return board;
  }

  // A board holding exactly `cards` (with their faces), free state worked out, nothing else done.
  PlayAreaScene* buildHandMadeBoard(const std::vector<PlacedCard>& cards, bool timerMode = false) {
    buildBoard(0, timerMode);
    std::map<int, int> faceByCell;
    for (const PlacedCard& card : cards) {
      board->cardGrid[card.layer][card.row][card.column] = 1;
      faceByCell[cellIndex(card.layer, card.row, card.column)] = card.face;
    }
    board->cardFaces.clear();
    for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
      for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          if (board->cardGrid[layer][row][column] == 1) {
            board->cardFaces.push_back(faceByCell[cellIndex(layer, row, column)]);
          }
        }
      }
    }
    board->cardsLeft = static_cast<int>(cards.size());
    board->createCards();
    board->resetCardsOpacity();
    engine::takeLogLines();
    return board;
  }

  engine::Sprite* card(int layer, int row, int column) const {
    return board->cardSprites[layer][row][column];
  }

  void tapNode(const engine::Node* node) {
    const engine::Vec2 point = testing_support::windowPointOf(node);
    backend->tap(point.x, point.y);
  }
  void tapCard(int layer, int row, int column) { tapNode(card(layer, row, column)); }

  // The effects played since the last call, by file name.
  std::vector<std::string> takeEffects() {
    std::vector<std::string> names;
    for (const auto& request : sounds->takeRequests()) {
      if (request.kind == engine::RecordingAudioEngine::Kind::PlayEffect) {
        names.push_back(request.fileName);
      }
    }
    return names;
  }

  static bool logHas(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::unique_ptr<headless::HeadlessBackend> backend;
  engine::Scene* scene = nullptr;
  PlayAreaScene* board = nullptr;
  engine::RecordingAudioEngine* sounds = nullptr;
};
