/*
 * Lets driver scripts press named keys and read back where the keyboard focus rests. The key
 * command passes a code to the director, and the focus and announcements keys read the game's
 * keyboard play object. Before a launch the command answers with an error, while the state keys
 * give null and an empty list.
 */
#include "backends/headless/sim/SimKeyboard.hpp"

#include <string>
#include <vector>

#include "app/AppEntry.hpp"
#include "app/GameApp.hpp"
#include "backends/headless/sim/SimDriver.hpp"
#include "engine/Director.hpp"
#include "engine/KeyNames.hpp"

namespace sim {
namespace {

// Writes exactly one value on every path, as the key before it needs. A card at layer 1, row 2,
// column 3 becomes card [1,2,3] plus the shown flag; anything else focused is written as a button
// with its owner. The level is added only when above zero.
void writeFocus(JsonOut& json, GameApp* app) {
  if (app == nullptr || engine::Director::peekInstance() == nullptr) {
    json.null();
    return;
  }
  keyboard::KeyboardPlay& play = app->keyboardPlay();
  const keyboard::FocusTarget focus = play.focus();
  if (focus.kind == keyboard::FocusTarget::Kind::None) {
    json.null();
    return;
  }
  json.beginObject();
  if (focus.kind == keyboard::FocusTarget::Kind::Card) {
    json.key("card")
        .beginArray()
        .value(focus.cell.layer)
        .value(focus.cell.row)
        .value(focus.cell.column)
        .endArray();
  } else {
    json.key("button").value(focus.button);
    json.key("owner").value(focus.owner);
    if (focus.level > 0) {
      json.key("level").value(focus.level);
    }
  }
  json.key("shown").value(play.isRingShown());
  json.endObject();
}

}  // namespace

void addKeyboardCommandAndState(Driver& driver) {
  // The key names double as the allowed words, so the parser refuses unknown ones. The handler
  // dereferences the looked-up code on that ground: each listed name must have a code.
  std::vector<std::string> names(engine::kKeyNames.begin(), engine::kKeyNames.end());
  driver.addCommand({"key", {{"KEY", ArgKind::Word, 0, 0, names}}, {}, "key NAME"},
                    [&driver](const Command& command) {
                      if (!driver.process().isLaunched()) {
                        return Driver::error("not launched");
                      }
                      const std::optional<engine::KeyCode> key = engine::keyCodeNamed(command.args[0].text);
                      engine::Director* director = engine::Director::getInstance();
                      // Back is sent as a release and the other keys as a press, so one command
                      // makes one call to the director.
                      if (key == engine::KeyCode::Back) {
                        director->handleKeyReleased(*key);
                      } else {
                        director->handleKeyPressed(*key);
                      }
                      return Driver::ok();
                    });

  driver.addStateKey("focus", [&driver](JsonOut& json) {
    writeFocus(json, driver.process().isLaunched() ? velmoraApp() : nullptr);
  });
  driver.addStateKey("announcements", [&driver](JsonOut& json) {
    GameApp* app = driver.process().isLaunched() ? velmoraApp() : nullptr;
    // Taking the lines removes them, so each is reported in one state answer.
    json.strings(app != nullptr ? app->keyboardPlay().takeAnnouncements() : std::vector<std::string>{});
  });
}

}  // namespace sim
