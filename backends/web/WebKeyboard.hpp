#pragma once

#include <string>

class GameApp;

namespace web {

// The page's keys go to the game's keyboard play, and what it says goes to the page's live region.
void installKeyboard(GameApp& app);

// Where the focus rests, as the drivers write it: {"card": [layer, row, column]} or
// {"button": NAME, "owner": CLASS} (with "level" on the level select), and "shown"; null for none.
std::string focusJson(GameApp& app);

}  // namespace web
