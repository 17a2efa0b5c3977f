#include "backends/web/WebKeyboard.hpp"

#include <emscripten/emscripten.h>

#include <optional>

#include "backends/web/WebBackend.hpp"
#include "backends/web/WebJs.hpp"
#include "engine/Director.hpp"
#include "engine/KeyNames.hpp"
#include "game/GameApp.hpp"
#include "keyboard/KeyboardPlay.hpp"

namespace web {

void installKeyboard(GameApp& app) {
  app.keyboardPlay().setAnnouncementListener([](const std::string& line) { velmoraAnnounce(line.c_str()); });
  velmoraListenForKeys();
}

}  // namespace web

// A key went down in the page, by its driver name ("left", "return", "shift-tab", ...).
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraKeyNamed(const char* name) {
  const std::optional<engine::KeyCode> key = engine::keyCodeNamed(name != nullptr ? name : "");
  engine::Director* director = engine::Director::peekInstance();
  // Unknown names and Back are dropped here, as is a key that arrives before there is a director.
  if (key && *key != engine::KeyCode::Back && director != nullptr) {
    web::WebBackend::wakeBeforeInput();
    director->handleKeyPressed(*key);
  }
}

// Whether Tab (Shift-Tab when `backwards`) is past the game's last element (first, going back):
// the page then lets the browser move its focus on, out of the game (js/keyboard.js).
extern "C" EMSCRIPTEN_KEEPALIVE int velmoraTabLeaves(int backwards) {
  // The answer is the one the key will meet: after the time a sleeping loop slept.
  web::WebBackend::wakeBeforeInput();
  engine::Director* director = engine::Director::peekInstance();
  auto* play =
      director != nullptr ? dynamic_cast<keyboard::KeyboardPlay*>(director->getKeyboardListener()) : nullptr;
  if (play == nullptr) {
    return 1;
  }
  return play->tabLeavesGame(backwards != 0 ? engine::KeyCode::ShiftTab : engine::KeyCode::Tab) ? 1 : 0;
}
