// Read-only state for the browser tests, built only with VELMORA_WEB_TEST_HOOKS. The page calls
// velmoraTestState() and gets one JSON object: the running scene's class name, whether a fade
// runs, the design and canvas sizes, the stored coin balance, the running screen's buttons and
// the popups open over it with theirs (the level select adds its level buttons), and while a
// board runs, its cards: cell, match class (tag), name, opacity, visibility and on-screen box.
// Every box is [left, top, width, height] in canvas pixels, origin top left, so a test can tap
// what it sees. More entry points make the game's platform requests (a link, a shared score),
// show the rewarded video and start music as its screens will, and read a picture's pixels back
// from the browser on demand (the game itself never does).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppEntry.hpp"
#include "app/NativeInterface.hpp"
#include "backends/web/WebKeyboard.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/GLView.hpp"
#include "engine/Geometry.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "platform/Services.hpp"
#include "screens/CoinScene.hpp"
#include "screens/GameOverScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/PauseScene.hpp"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

// The node's hit-test box (its bounding box in its parent's space) in canvas pixels: the four
// corners through every transform above it, so a squeezed or skewed screen reports what it draws.
std::string box(const engine::Node& node, const engine::GLView& view) {
  const engine::Rect bounds = node.getBoundingBox();
  const engine::Node* parent = node.getParent();
  const engine::AffineTransform toWorld =
      parent != nullptr ? parent->getNodeToWorldTransform() : engine::AffineTransform{};
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  bool first = true;
  for (const engine::Vec2 corner :
       {engine::Vec2{bounds.minX(), bounds.minY()}, engine::Vec2{bounds.maxX(), bounds.minY()},
        engine::Vec2{bounds.minX(), bounds.maxY()}, engine::Vec2{bounds.maxX(), bounds.maxY()}}) {
    const engine::Vec2 pixel = view.convertToView(toWorld.apply(corner));
    left = first ? pixel.x : std::min(left, pixel.x);
    right = first ? pixel.x : std::max(right, pixel.x);
    top = first ? pixel.y : std::min(top, pixel.y);
    bottom = first ? pixel.y : std::max(bottom, pixel.y);
    first = false;
  }
  return "[" + number(left) + "," + number(top) + "," + number(right - left) + "," + number(bottom - top) +
         "]";
}

std::string buttonJson(const engine::Node& button, const engine::GLView& view) {
  return "{\"opacity\":" + std::to_string(button.getOpacity()) +
         ",\"visible\":" + std::string(button.isVisible() ? "true" : "false") +
         ",\"actions\":" + std::to_string(button.getNumberOfRunningActions()) +
         ",\"box\":" + box(button, view) + "}";
}

using NamedNode = std::pair<const char*, const engine::Node*>;

// The buttons a player can touch on one screen or popup, by member name.
std::vector<NamedNode> buttonsOf(const engine::Node& node) {
  if (const auto* title = dynamic_cast<const MainScreen*>(&node)) {
    return {{"playButton", title->playButton},
            {"soundButton", title->soundButton},
            {"musicButton", title->musicButton},
            {"rateButton", title->rateButton},
            {"moreButton", title->moreButton}};
  }
  if (const auto* levels = dynamic_cast<const LevelScreen*>(&node)) {
    return {{"nextPageButton", levels->nextPageButton},
            {"prevPageButton", levels->prevPageButton},
            {"arcadeButton", levels->arcadeButton},
            {"timerButton", levels->timerButton},
            {"homeButton", levels->homeButton}};
  }
  if (const auto* pause = dynamic_cast<const PauseScene*>(&node)) {
    return {{"resumeButton", pause->resumeButton}, {"retryButton", pause->retryButton}};
  }
  if (const auto* complete = dynamic_cast<const GameOverScene*>(&node)) {
    return {{"nextLevelButton", complete->nextLevelButton},
            {"retryButton", complete->retryButton},
            {"levelsButton", complete->levelsButton},
            {"shareButton", complete->shareButton}};
  }
  if (const auto* help = dynamic_cast<const HintPopup*>(&node)) {
    return {{"closeButton", help->closeButton}};
  }
  if (const auto* coins = dynamic_cast<const CoinScene*>(&node)) {
    return {{"videoButton", coins->videoButton}, {"closeButton", coins->closeButton}};
  }
  return {};
}

// A screen or popup: its class, its buttons and, on the level select, the level buttons by number
// from 1.
std::string screenJson(const engine::Layer& screen, const engine::GLView& view) {
  std::string out = "{\"class\":" + quoted(screen.getDescription()) + ",\"buttons\":{";
  bool first = true;
  for (const auto& [name, button] : buttonsOf(screen)) {
    if (button == nullptr) {
      continue;
    }
    out += (first ? "\"" : ",\"") + std::string(name) + "\":" + buttonJson(*button, view);
    first = false;
  }
  out += "}";
  if (const auto* levels = dynamic_cast<const LevelScreen*>(&screen)) {
    out += ",\"levelButtons\":[";
    for (int n = 1; n < 100 && levels->levelButtons[n] != nullptr; ++n) {
      out += (n == 1 ? "" : ",") + box(*levels->levelButtons[n], view);
    }
    out += "]";
  }
  return out + "}";
}

// The running screen: the first layer of the scene that is a screen of its own, or null.
const engine::Layer* runningScreen(const engine::Scene* scene) {
  if (scene == nullptr) {
    return nullptr;
  }
  for (const engine::Node* child : scene->getChildren()) {
    if (const auto* layer = dynamic_cast<const engine::Layer*>(child);
        layer != nullptr && layer->getDescription() != "Layer") {
      return layer;
    }
  }
  return nullptr;
}

// The running screen's class, else the scene's.
std::string screenName(const engine::Scene* scene) {
  if (scene == nullptr) {
    return "null";
  }
  const engine::Layer* screen = runningScreen(scene);
  return quoted(screen != nullptr ? screen->getDescription() : scene->getDescription());
}

// The popups open over `screen`: its children that are screens of their own, front-most last.
std::string popupsJson(const engine::Layer* screen, const engine::GLView& view) {
  std::string out = "[";
  bool first = true;
  if (screen != nullptr) {
    for (const engine::Node* child : screen->getChildren()) {
      if (const auto* popup = dynamic_cast<const engine::Layer*>(child);
          popup != nullptr && popup->getDescription() != "Layer") {
        out += (first ? "" : ",") + screenJson(*popup, view);
        first = false;
      }
    }
  }
  return out + "]";
}

const PlayAreaScene* runningBoard(const engine::Scene* scene) {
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

std::string boardJson(const PlayAreaScene& board, const engine::GLView& view) {
  std::string out = "{\"cardsLeft\":" + std::to_string(board.cardsLeft);
  out += ",\"touchLocked\":" + std::string(board.touchLocked ? "true" : "false");
  out += ",\"pickCount\":" + std::to_string(board.pickCount);
  out += ",\"paused\":" + std::string(board.isPaused() ? "true" : "false");
  out += ",\"cards\":[";
  bool first = true;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = board.cardSprites[layer][row][column];
        if (card == nullptr) {
          continue;
        }
        out += first ? "{" : ",{";
        first = false;
        out += "\"layer\":" + std::to_string(layer) + ",\"row\":" + std::to_string(row) +
               ",\"column\":" + std::to_string(column);
        out += ",\"inGrid\":" + std::to_string(board.cardGrid[layer][row][column]);
        out += ",\"tag\":" + std::to_string(card->getTag()) + ",\"name\":" + quoted(card->getName());
        out += ",\"opacity\":" + std::to_string(card->getOpacity());
        out += ",\"visible\":" + std::string(card->isVisible() ? "true" : "false");
        out += ",\"box\":" + box(*card, view) + "}";
      }
    }
  }
  out += "],\"buttons\":{";
  const std::pair<const char*, const engine::Sprite*> buttons[] = {{"shuffleButton", board.shuffleButton},
                                                                   {"hintButton", board.hintButton},
                                                                   {"helpButton", board.helpButton},
                                                                   {"menuButton", board.menuButton},
                                                                   {"pauseButton", board.pauseButton}};
  first = true;
  for (const auto& [name, button] : buttons) {
    if (button == nullptr) {
      continue;
    }
    out += (first ? "\"" : ",\"") + std::string(name) + "\":" + buttonJson(*button, view);
    first = false;
  }
  return out + "}}";
}

}  // namespace

// The answer is malloc'd; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velmoraTestState() {
  std::string answer;
  engine::Director* director = engine::Director::getInstance();
  const engine::Scene* scene = director->getRunningScene();
  const engine::Size design = director->getWinSize();
  const engine::GLView* view = director->getOpenGLView();
  const engine::Size frame = view != nullptr ? view->getFrameSize() : engine::Size{};
  engine::SettingsStore& settings = engine::SettingsStore::getInstance();

  answer = "{\"scene\":" + screenName(scene);
  answer += ",\"transition\":" + std::string(director->isInTransition() ? "true" : "false");
  answer += ",\"design\":[" + number(design.width) + "," + number(design.height) + "]";
  answer += ",\"window\":[" + number(frame.width) + "," + number(frame.height) + "]";
  answer += ",\"frames\":" + std::to_string(director->getTotalFrames());
  answer += ",\"settings\":{\"ForFirstTime\":" +
            std::string(settings.getBoolForKey("ForFirstTime") ? "true" : "false");
  answer += ",\"TotaleCoins\":" + std::to_string(settings.getIntegerForKey("TotaleCoins")) + "}";
  bool videoClip = false;
  if (scene != nullptr) {
    for (const engine::Node* child : scene->getChildren()) {
      videoClip = videoClip || child->getDescription() == "VideoClipOverlay";
    }
  }
  answer += ",\"videoClip\":" + std::string(videoClip ? "true" : "false");
  const engine::Layer* screen = runningScreen(scene);
  answer += ",\"screen\":" +
            (screen != nullptr && view != nullptr ? screenJson(*screen, *view) : std::string("null"));
  answer += ",\"popups\":" + (view != nullptr ? popupsJson(screen, *view) : std::string("[]"));
  answer +=
      ",\"touchesEnabled\":" + std::string(director->getEventDispatcher()->isEnabled() ? "true" : "false");
  const PlayAreaScene* board = runningBoard(scene);
  answer +=
      ",\"board\":" + (board != nullptr && view != nullptr ? boardJson(*board, *view) : std::string("null"));
  GameApp* app = velmoraApp();
  answer += ",\"focus\":" + (app != nullptr ? web::focusJson(*app) : std::string("null"));
  answer += "}";
  return strdup(answer.c_str());
}

// The game's own requests to the platform side, as the screens will make them, so the tests can
// see what the page does with them.
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestOpenUrl(const char* link) {
  NativeInterface::OpenURL(link);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestShareScore(float score) {
  NativeInterface::OpenShareActivityWithScore(score);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestPlayMusic(const char* fileName) {
  engine::AudioEngine::getInstance().playBackgroundMusic(fileName, true);
}

extern "C" EMSCRIPTEN_KEEPALIVE void velmoraTestShowVideo() {
  platform::rewardedVideo().show("test");
}

// Pixel (x, y) of a picture file as the game's decoder copies it out of the browser, with the
// picture's size: "[r,g,b,a,width,height]", or null when the file cannot be decoded or the pixel
// is outside it. Malloc'd; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velmoraTestPicturePixel(const char* fileName, int x, int y) {
  std::string reason;
  const std::optional<engine::Image> image = engine::ImageDecoder::getInstance().decodeFile(fileName, reason);
  if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) {
    return strdup("null");
  }
  const std::uint8_t* pixel =
      image->pixels.data() +
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) + static_cast<std::size_t>(x)) *
          4;
  std::string answer = "[";
  for (int c = 0; c < 4; ++c) {
    answer += std::to_string(pixel[c]) + ",";
  }
  answer += std::to_string(image->width) + "," + std::to_string(image->height) + "]";
  return strdup(answer.c_str());
}
