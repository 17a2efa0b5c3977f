#include "backends/web/WebKeyboard.hpp"

#include <emscripten/emscripten.h>

#include <optional>

#include "app/AppEntry.hpp"
#include "app/GameApp.hpp"
#include "backends/web/WebJs.hpp"
#include "engine/Director.hpp"
#include "engine/KeyNames.hpp"
#include "platform/JsonText.hpp"

namespace web {

void installKeyboard(GameApp& app) {
  app.keyboardPlay().setAnnouncementListener([](const std::string& line) { velmoraAnnounce(line.c_str()); });
  velmoraListenForKeys();
}

std::string focusJson(GameApp& app) {
  keyboard::KeyboardPlay& play = app.keyboardPlay();
  const keyboard::FocusTarget focus = play.focus();
  if (focus.kind == keyboard::FocusTarget::Kind::None) {
    return "null";
  }
  std::string json = "{";
  if (focus.kind == keyboard::FocusTarget::Kind::Card) {
    json += "\"card\":[" + std::to_string(focus.cell.layer) + "," + std::to_string(focus.cell.row) + "," +
            std::to_string(focus.cell.column) + "]";
  } else {
    json += "\"button\":" + platform::jsonString(focus.button) +
            ",\"owner\":" + platform::jsonString(focus.owner);
    if (focus.level > 0) {
      json += ",\"level\":" + std::to_string(focus.level);
    }
  }
  return json + ",\"shown\":" + (play.isRingShown() ? "true" : "false") + "}";
}

}  // namespace web

// A key went down in the page, by its driver name ("left", "return", "shift-tab", ...).
extern "C" EMSCRIPTEN_KEEPALIVE void velmoraKeyNamed(const char* name) {
  const std::optional<engine::KeyCode> key = engine::keyCodeNamed(name != nullptr ? name : "");
  engine::Director* director = engine::Director::peekInstance();
  if (key && *key != engine::KeyCode::Back && director != nullptr) {
    director->handleKeyPressed(*key);
  }
}
