/*
 * Reports the keyboard focus and the pending screen-reader lines as JSON. Both writers look up the
 * director's keyboard listener on each call instead of keeping a pointer, so they follow a
 * relaunch. Without a keyboard play the focus is null and the announcements are an empty list.
 */
#include "gamestate/KeyboardState.hpp"

#include <string>
#include <vector>

#include "engine/Director.hpp"
#include "keyboard/KeyboardPlay.hpp"
#include "platform/JsonOut.hpp"

namespace gamestate {
namespace {

// The game's keyboard play, as the application handed it to the director.
keyboard::KeyboardPlay* keyboardPlay() {
  engine::Director* director = engine::Director::peekInstance();
  // The cast gives null for a listener of another type, so callers have a single pointer to check.
  return director != nullptr ? dynamic_cast<keyboard::KeyboardPlay*>(director->getKeyboardListener())
                             : nullptr;
}

}  // namespace

void writeFocus(platform::JsonOut& json) {
  keyboard::KeyboardPlay* play = keyboardPlay();
  // The default target must have kind None: past the early return, play is used without a null
  // check.
  const keyboard::FocusTarget focus = play != nullptr ? play->focus() : keyboard::FocusTarget{};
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
  json.key("shown").value(play->isRingShown());
  json.endObject();
}

void writeAnnouncements(platform::JsonOut& json) {
  keyboard::KeyboardPlay* play = keyboardPlay();
  // Call this once per state, since the lines are taken from the keyboard play and not just read.
  json.strings(play != nullptr ? play->takeAnnouncements() : std::vector<std::string>{});
}

}  // namespace gamestate
