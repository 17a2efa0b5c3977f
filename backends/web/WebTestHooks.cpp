// Read-only state for the browser tests, built only with VELMORA_WEB_TEST_HOOKS. The page calls
// velmoraTestState() and gets one JSON object: the running scene's class name, whether a fade
// runs, the design and canvas sizes, the stored coin balance and, while a board runs, its cards:
// cell, match class (tag), name, opacity, visibility and on-screen box [left, top, width, height]
// in canvas pixels (origin top left), so a test can tap two free matching cards. Two more entry
// points make the game's platform requests (a link, a shared score), show the rewarded video and
// start music as its screens will.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/NativeInterface.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "platform/Services.hpp"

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

// The node's bounding box in canvas pixels.
std::string box(const engine::Node& node, const engine::GLView& view) {
  const engine::Rect bounds = node.getBoundingBox();
  const engine::Node* parent = node.getParent();
  engine::Vec2 low{bounds.minX(), bounds.minY()};
  engine::Vec2 high{bounds.maxX(), bounds.maxY()};
  if (parent != nullptr) {
    low = parent->convertToWorldSpace(low);
    high = parent->convertToWorldSpace(high);
  }
  const engine::Vec2 a = view.convertToView(low);
  const engine::Vec2 b = view.convertToView(high);
  const float left = std::min(a.x, b.x);
  const float top = std::min(a.y, b.y);
  return "[" + number(left) + "," + number(top) + "," + number(std::max(a.x, b.x) - left) + "," +
         number(std::max(a.y, b.y) - top) + "]";
}

// The running screen's class: the first layer of the scene that is a screen of its own, else the
// scene's.
std::string screenName(const engine::Scene* scene) {
  if (scene == nullptr) {
    return "null";
  }
  for (const engine::Node* child : scene->getChildren()) {
    if (dynamic_cast<const engine::Layer*>(child) != nullptr && child->getDescription() != "Layer") {
      return quoted(child->getDescription());
    }
  }
  return quoted(scene->getDescription());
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
    out += (first ? "\"" : ",\"") + std::string(name) +
           "\":{\"opacity\":" + std::to_string(button->getOpacity()) + ",\"box\":" + box(*button, view) + "}";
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
  const PlayAreaScene* board = runningBoard(scene);
  answer +=
      ",\"board\":" + (board != nullptr && view != nullptr ? boardJson(*board, *view) : std::string("null"));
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
