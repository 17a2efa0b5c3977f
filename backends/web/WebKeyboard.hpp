#pragma once

class GameApp;

namespace web {

// The page's keys go to the game's keyboard play, and what it says goes to the page's live region.
void installKeyboard(GameApp& app);

}  // namespace web
