/*
 * Turns the reported board state into cards and window points, and plays pairs through a running
 * session. Choosing a pair and tapping it both rely on the same search for a point that no card
 * tried earlier would take. The card list is a snapshot: once a pair has left the board, the state
 * must be read again before choosing the next one.
 */
#include "tests/e2e/sim/BoardView.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

// True when the board's hit test visits `a` before `b`.
bool triedBefore(const Card& a, const Card& b) {
  if (a.layer != b.layer) {
    return a.layer > b.layer;
  }
  if (a.row != b.row) {
    return a.row > b.row;
  }
  // A card never comes before itself, so a target is not counted as its own cover.
  return a.column < b.column;
}

// Free cards that a tap can pick, bottom layer first, top row first, left column first.
std::vector<std::pair<Card, Point>> tappableFreeCards(const std::vector<Card>& cards) {
  std::vector<std::pair<Card, Point>> found;
  // Nothing is sorted here: the result keeps the order of the given list, which decides what the
  // pair searches find first.
  for (const Card& card : cards) {
    if (!card.isFree()) {
      continue;
    }
    if (const std::optional<Point> point = tapPointOf(cards, card)) {
      found.emplace_back(card, *point);
    }
  }
  return found;
}

}  // namespace

Box boxOf(const Json& box) {
  return {box[0].asNumber(), box[1].asNumber(), box[2].asNumber(), box[3].asNumber()};
}

std::string Card::cell() const {
  // Three ints of up to 11 characters, 6 of punctuation and the terminator need 40 bytes.
  char text[48];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", layer, row, column);
  return text;
}

std::vector<Card> cardsOf(const Json& state) {
  std::vector<Card> cards;
  for (const Json& item : state["board"]["cards"].items()) {
    Card card;
    card.layer = item["layer"].asInt();
    card.row = item["row"].asInt();
    card.column = item["column"].asInt();
    card.inGrid = item["inGrid"].asInt() == 1;
    card.face = item["face"].asInt();
    card.tag = item["tag"].asInt();
    card.opacity = item["opacity"].asInt();
    card.overlay = item["overlay"].asBool();
    card.picked = item["picked"].asBool();
    card.scale = item["scale"].asNumber();
    card.marker = item["marker"].asInt();
    card.highlight = item["highlight"].asInt();
    card.box = boxOf(item["box"]);
    cards.push_back(card);
  }
  return cards;
}

// Cards that have left the grid are found too, so callers check inGrid themselves.
std::optional<Card> findCard(const std::vector<Card>& cards, int layer, int row, int column) {
  for (const Card& card : cards) {
    if (card.layer == layer && card.row == row && card.column == column) {
      return card;
    }
  }
  return std::nullopt;
}

std::optional<Point> tapPointOf(const std::vector<Card>& cards, const Card& target) {
  // Box edges count as inside, so a card of size 0 would otherwise still offer its corner as a
  // point.
  if (target.box.width <= 2.0 || target.box.height <= 2.0) {
    return std::nullopt;
  }
  // The centre first, then a grid over the inner part of the box (its edges are shared with
  // neighbours and rounding may tip them either way).
  std::vector<Point> candidates{target.box.centre()};
  // Gives 25 points at sixths of the box: a width of 60 from left 100 tries x at 110, 120, 130,
  // 140 and 150.
  constexpr int kSteps = 6;
  for (int i = 1; i < kSteps; ++i) {
    for (int j = 1; j < kSteps; ++j) {
      candidates.push_back(
          {target.box.left + target.box.width * i / kSteps, target.box.top + target.box.height * j / kSteps});
    }
  }
  for (const Point& point : candidates) {
    bool covered = false;
    for (const Card& other : cards) {
      // Blocked and picked cards do not count as cover. Whether the target itself is free is left
      // to the caller.
      if (other.isFree() && !other.picked && triedBefore(other, target) && other.box.contains(point)) {
        covered = true;
        break;
      }
    }
    if (!covered) {
      return point;
    }
  }
  // A sliver showing between the grid points is missed, so this means no tried point worked.
  return std::nullopt;
}

std::optional<std::pair<Card, Card>> freeMatchingPair(const std::vector<Card>& cards) {
  std::map<int, Card> seen;
  for (const auto& [card, point] : tappableFreeCards(cards)) {
    // The first card of each class stays in the map, and the next of that class completes the
    // pair: classes 7, 3, 7 return the first and third cards.
    auto [it, inserted] = seen.emplace(card.tag, card);
    if (!inserted) {
      return std::make_pair(it->second, card);
    }
  }
  return std::nullopt;
}

std::optional<std::pair<Card, Card>> freeMismatchedPair(const std::vector<Card>& cards) {
  const std::vector<std::pair<Card, Point>> free = tappableFreeCards(cards);
  // Comparing with the first card is enough: if all the others share its class, no mismatched pair
  // exists. Fewer than two cards skip the loop.
  for (std::size_t i = 1; i < free.size(); ++i) {
    if (free[i].first.tag != free[0].first.tag) {
      return std::make_pair(free[0].first, free[i].first);
    }
  }
  return std::nullopt;
}

void tapCard(SimSession& sim, const std::vector<Card>& cards, const Card& card) {
  const std::optional<Point> point = tapPointOf(cards, card);
  if (!point) {
    ADD_FAILURE() << "no point picks the card at " << card.cell();
    // The failure is recorded without stopping the test, so the caller carries on after a tap that
    // was never sent.
    return;
  }
  sim.tap(point->x, point->y);
}

Json playUntilPairsLeft(SimSession& sim, int pairsLeft) {
  Json now = sim.state();
  // The counter is the count each round expects, not a fresh reading: from 6 cards with pairsLeft
  // 1, rounds run at 6 and 4 and stop at 2.
  for (int left = now["board"]["cardsLeft"].asInt(); left > 2 * pairsLeft; left -= 2) {
    const std::vector<Card> cards = cardsOf(now);
    const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
    if (!pair) {
      ADD_FAILURE() << "no free matching pair with " << left << " cards left";
      return now;
    }
    tapCard(sim, cards, pair->first);
    // The first pick changes no other card, so the second tap point still holds.
    tapCard(sim, cards, pair->second);
    now = sim.state();
    const Json& board = now["board"];
    EXPECT_EQ(board["cardsLeft"].asInt(), left - 2)
        << "the pair " << pair->first.cell() << " " << pair->second.cell() << " leaves the board";
    EXPECT_TRUE(board["touchLocked"].asBool()) << "a resolved pair locks the cards";
    // The failed check above does not leave the function. Without this return the loop would go on
    // with a counter that no longer matches the board.
    if (board["cardsLeft"].asInt() != left - 2) {
      return now;
    }
    // The cards are locked after a pair, so the next taps have to wait, and the state is read
    // again afterwards.
    sim.wait(1.0);
    now = sim.state();
  }
  return now;
}

bool cardsHaveSizes(const Json& state) {
  const Json& cards = state["board"]["cards"];
  // The size test comes first so that an empty list is never indexed. The width of the first card
  // stands for them all.
  return cards.size() > 0 && cards[0]["box"][2].asNumber() > 0.0;
}

bool listHas(const Json& list, const std::string& text) {
  for (const Json& item : list.items()) {
    if (item.asString() == text) {
      return true;
    }
  }
  return false;
}

}  // namespace e2e
