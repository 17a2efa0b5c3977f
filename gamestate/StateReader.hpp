#pragma once

#include <vector>

namespace platform {
class JsonOut;
}

namespace gamestate {

// One key of the game's state and what writes its value.
struct StateKey {
  const char* name;
  void (*write)(platform::JsonOut& json);
};

// The game's state as velmora-sim's `state` and the web test hooks' velmoraTestState() both write
// it, one shape for both, in this order:
//   scene               the running screen's class, else the scene's; null without a scene
//   transition          a fade runs
//   sceneChangeWaiting  a scene change waits for the next frame
//   design, window      the design area and the window (canvas) in pixels, [width, height]
//   frames              frames drawn since the start
//   touchesEnabled      the touch dispatch takes touches
//   videoClip           the rewarded video's clip is on screen
//   settings            the stored ForFirstTime and TotaleCoins; null while the game is not running
//   popups              the popups open over the running screen, front-most last
//   closingPopups       those of them that have started to close
//   screen              the running screen and each open popup by class, with their named members
//   ended               the game asked to end
//   board               the running board with its cards and buttons, or null
//   focus               where the keyboard focus rests (see KeyboardState.hpp), or null
//   announcements       what a screen reader would have said since the previous state
// Boxes are [left, top, width, height] in window pixels, origin top left.
const std::vector<StateKey>& stateKeys();

}  // namespace gamestate
