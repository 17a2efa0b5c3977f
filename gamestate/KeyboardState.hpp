#pragma once

namespace platform {
class JsonOut;
}

namespace gamestate {

// `focus`: {"card": [layer, row, column]} or {"button": NAME, "owner": SCREEN_OR_POPUP} (a level
// button of the level select also with "level"), each with "shown" (the ring is on screen); null
// when nothing can take the focus.
void writeFocus(platform::JsonOut& json);

// `announcements`: the lines a screen reader would have said since the previous state.
void writeAnnouncements(platform::JsonOut& json);

}  // namespace gamestate
