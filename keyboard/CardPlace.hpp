#pragma once

#include <optional>
#include <string>

#include "board/PlayAreaScene.hpp"

namespace keyboard {

// Where a card lies, as a player counts on the screen: "top layer, row 3, column 5". Rows count
// from the top and columns from the left, from 1. The layers are those of the level's layout (the
// cells that held a card at the deal): its highest is the top layer, layer 0 the bottom layer and
// any between "layer 2" or "layer 3" from the bottom; a level of one layer names none.
std::string placeOfCard(const PlayAreaScene& board, const CardCell& cell);

// The cell of a card sprite of the board; none when the node is none of its cards.
std::optional<CardCell> cellOfCard(const PlayAreaScene& board, const engine::Node* card);

}  // namespace keyboard
