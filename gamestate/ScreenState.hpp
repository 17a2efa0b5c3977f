#pragma once

namespace platform {
class JsonOut;
}

namespace gamestate {

// The class names of the popups open over the running screen, front-most last.
void writePopups(platform::JsonOut& json);

// Those of them that have started to close (they wait to shrink or to leave).
void writeClosingPopups(platform::JsonOut& json);

// The running screen and each popup open over it, by class name: its named members (see
// NamedMembers); the level select adds its page, the level picked, its page layer's position and
// running actions, and its level buttons' boxes from level 1 on. Null without a screen.
void writeScreens(platform::JsonOut& json);

}  // namespace gamestate
