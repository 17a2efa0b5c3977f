#pragma once

// Hands the board the factories of the screens it opens (its popups and the level select).
void installBoardScreensFromScreens();
