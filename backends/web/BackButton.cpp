#include "backends/web/BackButton.hpp"

#include <emscripten/emscripten.h>

#include "backends/web/WebBackend.hpp"
#include "engine/Director.hpp"
#include "engine/KeyCode.hpp"
#include "engine/SettingsStore.hpp"

extern "C" {
// js/history.js
void velmoraBackInit();
}

namespace web {

void installBackButton() {
  velmoraBackInit();
}

}  // namespace web

// Back was pressed: the back key goes to the game. 1: the game stays (the page keeps its entry
// for the next Back); 0: the game asked to end, so the page goes back instead, its settings kept.
extern "C" EMSCRIPTEN_KEEPALIVE int velmoraBackPressed() {
  web::WebBackend::wakeBeforeInput();
  engine::Director* director = engine::Director::getInstance();
  director->handleKeyReleased(engine::KeyCode::Back);
  if (!director->isEndRequested()) {
    return 1;
  }
  engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  if (settings.hasUnflushedChanges()) {
    settings.flush();
  }
  // A page cannot close itself: leaving it is how this end is carried out, and a page the
  // browser could not leave (nothing before it) goes on as it was.
  director->cancelEnd();
  return 0;
}
