#pragma once

namespace engine {
class Layer;
class Scene;
}  // namespace engine

// The screens the board opens: its four popups and the level select. They live in the screens
// library, which sits above the board (the popups build boards and reach the board's coin label),
// so the board asks for them through these factories, installed by the application at start-up.
// A factory that is not installed (board tests without the screens) makes the tap do nothing.
struct BoardScreens {
  engine::Layer* (*pausePopup)() = nullptr;
  engine::Layer* (*helpPopup)() = nullptr;
  engine::Layer* (*coinPopup)() = nullptr;
  engine::Layer* (*levelCompletePopup)() = nullptr;
  engine::Scene* (*levelSelectScene)() = nullptr;
};

// Replaces the installed factories (an empty set uninstalls them).
void installBoardScreens(const BoardScreens& screens);
const BoardScreens& boardScreens();
