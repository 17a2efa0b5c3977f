// Read-only state for the browser tests, built only with VELMORA_WEB_TEST_HOOKS. The page calls
// velmoraTestState() and gets one JSON object: the running scene's class name, whether a fade
// runs, the design and canvas sizes, and the stored coin balance.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"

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

  answer = "{\"scene\":" + (scene != nullptr ? quoted(scene->getDescription()) : std::string("null"));
  answer += ",\"transition\":" + std::string(director->isInTransition() ? "true" : "false");
  answer += ",\"design\":[" + number(design.width) + "," + number(design.height) + "]";
  answer += ",\"window\":[" + number(frame.width) + "," + number(frame.height) + "]";
  answer += ",\"frames\":" + std::to_string(director->getTotalFrames());
  answer += ",\"settings\":{\"ForFirstTime\":" +
            std::string(settings.getBoolForKey("ForFirstTime") ? "true" : "false");
  answer += ",\"TotaleCoins\":" + std::to_string(settings.getIntegerForKey("TotaleCoins")) + "}";
  answer += "}";
  return strdup(answer.c_str());
}
