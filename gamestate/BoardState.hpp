#pragma once

namespace platform {
class JsonOut;
}

namespace gamestate {

// The running board, or null: its counts and flags, the picks, the timer-mode clock, the coin
// label, one object per dealt card (cell, faces, opacity, visibility, overlay, pick marker and
// hint highlight slots, scale, box) and its heads-up buttons by name.
void writeBoard(platform::JsonOut& json);

}  // namespace gamestate
