#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/PlayerState.hpp"
#include "backends/headless/sim/SimDriver.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "game/LevelStart.hpp"
#include "tests/support/Json.hpp"
#include "tests/support/TempFolder.hpp"

#ifndef VELMORA_TEST_ASSETS
#define VELMORA_TEST_ASSETS ""
#endif

// The whole game on the headless driver, with the generated assets, a fresh data folder and
// seeded random sources. Tests drive it with the driver's own commands (so taps go through the
// window, the view and the touch dispatch) and read its state both from the driver's JSON and
// from the game's objects.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override { launch(); }

  void launch() { ASSERT_EQ(run("launch"), "ok"); }

  std::string run(const std::string& line) {
    const std::optional<std::string> answer = driver.handleLine(line);
    EXPECT_TRUE(answer.has_value()) << line;
    return answer.value_or("");
  }

  testing_support::Json state() { return testing_support::Json::parse(run("state")); }

  void advance(double seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %.6f", seconds);
    ASSERT_EQ(run(line), "ok");
  }
  void frames(int count) { driver.process().backend().step(count); }

  static engine::Director* director() { return engine::Director::getInstance(); }

  // The running scene's screen layer.
  static engine::Layer* screen() {
    engine::Scene* scene = director()->getRunningScene();
    if (scene == nullptr) {
      return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<engine::Layer*>(child); layer != nullptr) {
        return layer;
      }
    }
    return nullptr;
  }
  template <typename T>
  static T* screenAs() {
    return dynamic_cast<T*>(screen());
  }
  static PlayAreaScene* board() { return screenAs<PlayAreaScene>(); }
  // The open popup of type T over the running screen, or null.
  template <typename T>
  static T* popup() {
    engine::Layer* running = screen();
    if (running == nullptr) {
      return nullptr;
    }
    for (engine::Node* child : running->getChildren()) {
      if (auto* found = dynamic_cast<T*>(child)) {
        return found;
      }
    }
    return nullptr;
  }

  // The window pixel at the centre of a node's hit box.
  static engine::Vec2 windowPoint(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 centre{box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f};
    const engine::Vec2 world = node->getParent()->convertToWorldSpace(centre);
    return director()->getOpenGLView()->convertToView(world);
  }
  void tapAt(engine::Vec2 point) {
    char line[96];
    std::snprintf(line, sizeof line, "tap %.3f %.3f", static_cast<double>(point.x),
                  static_cast<double>(point.y));
    ASSERT_EQ(run(line), "ok");
  }
  void tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tapAt(windowPoint(node));
  }

  // Replaces the running scene with a new board for `level` at once, as the level select does.
  // `helpSeen` keeps the first board's help popup from opening by itself.
  void openLevel(int level, bool timer, bool helpSeen = true) {
    if (helpSeen) {
      ShowHint = true;
    }
    director()->replaceScene(createLevelScene(level, timer));
    frames(1);
    ASSERT_NE(board(), nullptr);
  }

  // The timer-mode clock as "MM:SS".
  static std::string clock() {
    const PlayAreaScene* b = board();
    char text[8];
    std::snprintf(text, sizeof text, "%d%d:%d%d", b->minTens, b->minUnits, b->secTens, b->secUnits);
    return text;
  }

  // Sounds and analytics names since the last state.
  struct Happened {
    std::vector<std::string> sounds;
    std::vector<std::string> screens;
    std::vector<std::string> log;
  };
  Happened happened() {
    const testing_support::Json now = state();
    Happened out;
    out.sounds = now["sounds"].strings();
    out.log = now["log"].strings();
    for (const testing_support::Json& event : now["analytics"].items()) {
      if (event["event"].asString() == "screen") {
        out.screens.push_back(event["name"].asString());
      }
    }
    return out;
  }

  testing_support::TempFolder data;
  sim::Driver driver{{data.path(), VELMORA_TEST_ASSETS, 20261222}, [] { return std::string(); }};
};
