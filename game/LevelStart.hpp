#pragma once

namespace engine {
class Scene;
}
class GameApp;

// A new scene with the board of `level`, in timer mode or arcade mode, as the level select opens it:
// the level and the mode go into the process-wide WhichLevel and IsTimerMode, which the board reads.
engine::Scene* createLevelScene(int level, bool timerMode);

// Makes `app`'s launch open the board of `level` instead of the first screen (a level asked for on
// the command line or in the page's address).
void openLevelAtStart(GameApp& app, int level, bool timerMode);
