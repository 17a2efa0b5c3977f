#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Json.hpp"

namespace e2e {

using testing_support::Json;

class SimSession;

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle in window pixels: left, top, width, height.
struct Box {
  double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
  bool contains(Point p) const {
    return p.x >= left && p.x <= left + width && p.y >= top && p.y <= top + height;
  }
  Point centre() const { return {left + width / 2.0, top + height / 2.0}; }
};

Box boxOf(const Json& box);

// One dealt card as the board's state reports it.
struct Card {
  int layer = 0, row = 0, column = 0;
  bool inGrid = false;
  int face = 0, tag = 0, opacity = 0;
  bool overlay = false, picked = false;
  double scale = 0.0;
  int marker = 0, highlight = 0;
  Box box;

  // Free as every rule reads it: on the board and at the free opacity.
  bool isFree() const { return inGrid && opacity == 255; }
  std::string cell() const;
};

std::vector<Card> cardsOf(const Json& state);
// A copy, so that it outlives the list it came from.
std::optional<Card> findCard(const std::vector<Card>& cards, int layer, int row, int column);

// A window pixel whose tap picks `target`: inside its box and inside no free card that the board
// tries first (higher layers first, then lower rows on screen, then columns from the left), as a
// card standing over an empty cell may cover a free card two layers down. Nullopt if none is found.
std::optional<Point> tapPointOf(const std::vector<Card>& cards, const Card& target);

// Two free cards of one match class that taps can pick, first found from the bottom layer up.
std::optional<std::pair<Card, Card>> freeMatchingPair(const std::vector<Card>& cards);
// Two free cards of different classes that taps can pick.
std::optional<std::pair<Card, Card>> freeMismatchedPair(const std::vector<Card>& cards);

// Taps the card where it can be picked (a failed check if nowhere).
void tapCard(SimSession& sim, const std::vector<Card>& cards, const Card& card);

// Takes pairs off by tapping free matching cards, waiting out the 1.0 s lock after each, until
// `pairsLeft` pairs remain; checks that each pair leaves the board. Returns the last state.
Json playUntilPairsLeft(SimSession& sim, int pairsLeft);

// True when the board's cards have their pictures' sizes: velmora-sim built without a picture
// decoder shows cards of size 0 that no tap can hit.
bool cardsHaveSizes(const Json& state);

// Whether `list` (a JSON array of strings) holds `text`.
bool listHas(const Json& list, const std::string& text);

}  // namespace e2e
