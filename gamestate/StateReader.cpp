/*
 * Maps each key of the state to a function that writes its value. A caller walks the table, writes
 * the name and calls the function, which must write exactly one value even when there is no
 * director, view or scene. Missing things therefore come out as null, false or 0, depending on the
 * key. The board, screen, focus and announcement writers come from their own headers; the small
 * ones here ask the director directly.
 */
#include "gamestate/StateReader.hpp"

#include <cstdint>

#include "app/PlayerState.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "gamestate/BoardState.hpp"
#include "gamestate/KeyboardState.hpp"
#include "gamestate/ScreenState.hpp"
#include "platform/JsonOut.hpp"
#include "toolkit/ScreenLayers.hpp"

namespace gamestate {
namespace {

// May be null, so the callers test it before use. It is fetched anew each time and not kept,
// because the director can be reset between two states.
engine::Director* director() {
  return engine::Director::peekInstance();
}

void writeSize(platform::JsonOut& json, engine::Size size) {
  json.beginArray().value(static_cast<double>(size.width)).value(static_cast<double>(size.height)).endArray();
}

void writeScene(platform::JsonOut& json) {
  const engine::Scene* scene = director() != nullptr ? director()->getRunningScene() : nullptr;
  const engine::Layer* screen = toolkit::runningScreen();
  // The screen's class is preferred because it tells more than the scene holding it; a scene
  // without such a screen is named by its own description.
  if (screen != nullptr) {
    json.value(screen->getDescription());
  } else if (scene != nullptr) {
    json.value(scene->getDescription());
  } else {
    json.null();
  }
}

void writeTransition(platform::JsonOut& json) {
  // The null test comes first, so without a director this is a plain false, not null.
  json.value(director() != nullptr && director()->isInTransition());
}

void writeSceneChangeWaiting(platform::JsonOut& json) {
  json.value(director() != nullptr && director()->isSceneChangeWaiting());
}

const engine::GLView* view() {
  return director() != nullptr ? director()->getOpenGLView() : nullptr;
}

void writeDesign(platform::JsonOut& json) {
  // The cast makes both arms void, as the conditional needs.
  view() != nullptr ? writeSize(json, view()->getDesignResolutionSize()) : void(json.null());
}

void writeWindow(platform::JsonOut& json) {
  view() != nullptr ? writeSize(json, view()->getFrameSize()) : void(json.null());
}

void writeFrames(platform::JsonOut& json) {
  json.value(director() != nullptr ? static_cast<std::int64_t>(director()->getTotalFrames())
                                   : std::int64_t{0});
}

void writeTouchesEnabled(platform::JsonOut& json) {
  json.value(director() != nullptr && director()->getEventDispatcher()->isEnabled());
}

void writeVideoClip(platform::JsonOut& json) {
  const engine::Scene* scene = director() != nullptr ? director()->getRunningScene() : nullptr;
  bool shown = false;
  if (scene != nullptr) {
    // The overlay is recognised by its description, and only among the scene's direct children, so
    // renaming that class's description would turn this key false.
    for (const engine::Node* child : scene->getChildren()) {
      shown = shown || child->getDescription() == "VideoClipOverlay";
    }
  }
  json.value(shown);
}

void writeSettings(platform::JsonOut& json) {
  // Tested before the settings store is asked for, so the store is not touched while there is no
  // director.
  if (director() == nullptr) {
    json.null();
    return;
  }
  const engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  json.beginObject();
  json.key(kForFirstTimeKey).value(settings.getBoolForKey(kForFirstTimeKey));
  json.key(kTotaleCoinsKey).value(settings.getIntegerForKey(kTotaleCoinsKey));
  json.endObject();
}

void writeEnded(platform::JsonOut& json) {
  json.value(director() != nullptr && director()->isEndRequested());
}

}  // namespace

const std::vector<StateKey>& stateKeys() {
  // Built once, on the first call, and shared by later callers, so the returned reference stays
  // valid. The order of the entries is the order of the keys in the output; a new key needs a
  // writer with the same signature.
  static const std::vector<StateKey> kKeys = {
      {"scene", writeScene},
      {"transition", writeTransition},
      {"sceneChangeWaiting", writeSceneChangeWaiting},
      {"design", writeDesign},
      {"window", writeWindow},
      {"frames", writeFrames},
      {"touchesEnabled", writeTouchesEnabled},
      {"videoClip", writeVideoClip},
      {"settings", writeSettings},
      {"popups", writePopups},
      {"closingPopups", writeClosingPopups},
      {"screen", writeScreens},
      {"ended", writeEnded},
      {"board", writeBoard},
      {"focus", writeFocus},
      {"announcements", writeAnnouncements},
  };
  return kKeys;
}

}  // namespace gamestate
