/*
 * Describes the running screen and its popups as JSON, looking both up afresh on each call. What a
 * screen writes depends on its type: one that offers named members gets a key for each, and the
 * level select adds its own fields to the same object. The popup lists use the same lookup and
 * write class names only.
 */
#include "gamestate/ScreenState.hpp"

#include "app/PlayerState.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "gamestate/NodeBox.hpp"
#include "platform/JsonOut.hpp"
#include "screens/LevelScreen.hpp"
#include "toolkit/NamedMembers.hpp"
#include "toolkit/ScreenLayers.hpp"

namespace gamestate {
namespace {

// What the level select shows beyond its named members: the page, the level picked, where its
// sliding page layer stands and its level buttons.
void writeLevelSelect(platform::JsonOut& json, const LevelScreen& levels) {
  // The page comes from a process-wide variable, while the fields after it belong to this screen.
  json.key("page").value(CureentPageLavelScene2);
  json.key("levelPicked").value(levels.levelPicked);
  json.key("pageLayer").beginObject();
  json.key("position")
      .beginArray()
      .value(static_cast<double>(levels.pageLayer->getPositionX()))
      .value(static_cast<double>(levels.pageLayer->getPositionY()))
      .endArray();
  json.key("actions").value(levels.pageLayer->getNumberOfRunningActions());
  json.endObject();
  json.key("levelButtons").beginArray();
  // Buttons are stored by level number, so slot 0 is skipped and the first empty slot ends the
  // list. With slots 1 to 20 filled, 20 boxes are written and the box at position 0 belongs to
  // level 1.
  for (int n = 1; n < 100 && levels.levelButtons[n] != nullptr; ++n) {
    writeBox(json, *levels.levelButtons[n]);
  }
  json.endArray();
}

void writeScreen(platform::JsonOut& json, const engine::Layer& screen) {
  json.beginObject();
  json.key("class").value(screen.getDescription());
  // The cast goes sideways from the layer to an interface it may also implement; a screen without
  // it gets no member keys.
  if (const auto* named = dynamic_cast<const NamedMembers*>(&screen)) {
    for (const NamedMember& member : named->namedMembers()) {
      json.key(member.name);
      writeMember(json, member.node);
    }
  }
  if (const auto* levels = dynamic_cast<const LevelScreen*>(&screen)) {
    writeLevelSelect(json, *levels);
  }
  json.endObject();
}

}  // namespace

void writePopups(platform::JsonOut& json) {
  json.beginArray();
  for (const engine::Layer* popup : toolkit::popupsOf(toolkit::runningScreen())) {
    json.value(popup->getDescription());
  }
  json.endArray();
}

void writeClosingPopups(platform::JsonOut& json) {
  json.beginArray();
  for (const engine::Layer* popup : toolkit::popupsOf(toolkit::runningScreen())) {
    if (toolkit::isClosing(*popup)) {
      json.value(popup->getDescription());
    }
  }
  json.endArray();
}

void writeScreens(platform::JsonOut& json) {
  const engine::Layer* screen = toolkit::runningScreen();
  if (screen == nullptr) {
    json.null();
    return;
  }
  json.beginObject();
  // The class name serves as the key here and is written again as "class" inside the object.
  json.key(screen->getDescription());
  writeScreen(json, *screen);
  for (const engine::Layer* popup : toolkit::popupsOf(screen)) {
    json.key(popup->getDescription());
    writeScreen(json, *popup);
  }
  json.endObject();
}

}  // namespace gamestate
