#pragma once

class PlayAreaScene;

namespace gamestate {

// The board of the running scene, or null.
const PlayAreaScene* runningBoard();

}  // namespace gamestate
