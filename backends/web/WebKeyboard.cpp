/*
 * Links keys and speech between page and game: key names arriving through velmoraKeyNamed become
 * key codes for the director, and the lines of the keyboard play go out to be announced.
 */
#include "backends/web/WebKeyboard.hpp"

#include <emscripten/emscripten.h>

#include <optional>

#include "backends/web/WebBackend.hpp"
#include "backends/web/WebJs.hpp"
#include "engine/Director.hpp"
#include "engine/KeyNames.hpp"
#include "game/GameApp.hpp"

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
