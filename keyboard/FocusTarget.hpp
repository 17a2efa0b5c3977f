#pragma once

#include <string>

#include "board/PlayAreaScene.hpp"

namespace keyboard {

// What the keyboard focus rests on: a card of the board by its cell, or a button of a screen or
// popup by its member name and its owner's class name (a level-select level button also by its
// level number), or nothing.
struct FocusTarget {
  enum class Kind { None, Card, Button };
  Kind kind = Kind::None;
  CardCell cell;
  std::string button;
  int level = 0;
  std::string owner;

  friend bool operator==(const FocusTarget&, const FocusTarget&) = default;
};

}  // namespace keyboard
