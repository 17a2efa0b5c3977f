#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "keyboard/FocusTarget.hpp"

namespace engine {
class Layer;
class Node;
}  // namespace engine
class LevelScreen;
class PlayAreaScene;

namespace keyboard {

// One element the focus can rest on, as the running game shows it now.
struct FocusElement {
  FocusTarget target;
  const engine::Node* node = nullptr;
  engine::Rect box;   // in design space, after every transform
  int layer = 0;      // a card's layer; 0 for buttons
  std::string label;  // what a screen reader says for a button (a card's: FocusScope::labelOf)
  // A card's point (design space) where a touch finds it, as its reach gives it.
  std::optional<engine::Vec2> touchPoint;
};

// The part of the game the keys work on: the front-most popup that is not closing, else the
// running screen, with its focusable elements in Tab order and the one a new owner starts on.
// Only what a touch could reach is focusable: nothing wholly off the surface, and on a board only
// the cards a tap somewhere would find (see CardReach).
struct FocusScope {
  engine::Layer* owner = nullptr;
  engine::Layer* screen = nullptr;
  // The screen's popups in drawing order, closing ones too: the owner is the front-most of those
  // not closing, and one may start to close with nothing else changed.
  std::vector<engine::Layer*> popups;
  PlayAreaScene* board = nullptr;  // the owner, when it is a board
  LevelScreen* levels = nullptr;   // the owner, when it is the level select
  std::string title;               // said when the owner appears
  std::vector<FocusElement> elements;
  int initial = -1;

  int indexOf(const FocusTarget& target) const;
  // What a screen reader says for an element (a card's face and state are read when asked, so a
  // look at the game each frame builds no text).
  std::string labelOf(int index) const;
  // The element of a member name (a button), or -1.
  int indexOfButton(const std::string& name) const;
  // The owner the screen and its popups give now (the front-most popup not closing, else the
  // screen); null without a screen.
  engine::Layer* ownerNow() const;
};

class ReachMemo;

// The scope of the running scene now (an empty one without a scene or a known screen), with the
// board's card reaches kept in `reaches` when one is given.
FocusScope currentFocusScope(ReachMemo* reaches = nullptr);

// The part of design space the game's surface shows: a touch can land nowhere else.
engine::Rect surfaceBox();

// What a level button says: its number and the tiles its picture shows ("Level 3, 140 tiles, button").
std::string levelButtonLabel(int level);

// What a card says: its face and whether it is free, blocked or picked.
std::string cardLabel(const PlayAreaScene& board, const CardCell& cell);

}  // namespace keyboard
