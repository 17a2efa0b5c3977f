// Which elements the keys may focus, through velmora-sim: on every level's first deal exactly the
// cards a tap somewhere on them finds, whichever key moves the focus; and on a surface too narrow
// for the heads-up display, a button no tap can reach is no key's either.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

// The board's hit test visits the top layer first, then the rows from the bottom, the columns
// from the left; the first card under the point that it counts is the one found.
bool visitedBefore(const Card* a, const Card* b) {
  if (a->layer != b->layer) {
    return a->layer > b->layer;
  }
  if (a->row != b->row) {
    return a->row > b->row;
  }
  return a->column < b->column;
}

const Card* foundAt(const std::vector<const Card*>& visiting, Point p, bool freeOnly) {
  for (const Card* card : visiting) {
    if (card->box.contains(p) && (!freeOnly || (card->isFree() && !card->picked))) {
      return card;
    }
  }
  return nullptr;
}

// The cells of the cards a tap somewhere on them finds: where the card is the first under the
// point (the one seen there), or the first free one (a tap picks it through a blocked card). Each
// card's box is cut by the edges of the other boxes into pieces that lie wholly inside the same
// boxes, and the centre of each piece is tried.
std::set<std::string> reachableCards(const std::vector<Card>& cards) {
  std::vector<const Card*> visiting;
  for (const Card& card : cards) {
    if (card.inGrid) {
      visiting.push_back(&card);
    }
  }
  std::sort(visiting.begin(), visiting.end(), visitedBefore);
  std::set<std::string> reachable;
  for (const Card* card : visiting) {
    const Box& box = card->box;
    std::vector<double> xs = {box.left, box.left + box.width};
    std::vector<double> ys = {box.top, box.top + box.height};
    for (const Card* other : visiting) {
      for (const double x : {other->box.left, other->box.left + other->box.width}) {
        if (x > box.left && x < box.left + box.width) {
          xs.push_back(x);
        }
      }
      for (const double y : {other->box.top, other->box.top + other->box.height}) {
        if (y > box.top && y < box.top + box.height) {
          ys.push_back(y);
        }
      }
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    bool found = false;
    for (size_t i = 0; i + 1 < xs.size() && !found; ++i) {
      for (size_t j = 0; j + 1 < ys.size() && !found; ++j) {
        if (xs[i + 1] - xs[i] < 0.02 || ys[j + 1] - ys[j] < 0.02) {
          continue;
        }
        const Point centre{(xs[i] + xs[i + 1]) / 2.0, (ys[j] + ys[j + 1]) / 2.0};
        found = foundAt(visiting, centre, false) == card || foundAt(visiting, centre, true) == card;
      }
    }
    if (found) {
      reachable.insert(card->cell());
    }
  }
  return reachable;
}

// The focused card's cell as Card::cell writes it, or "" when the focus is not on a card.
std::string focusedCell(const Json& now) {
  const Json& cell = now["focus"]["card"];
  if (cell.size() != 3) {
    return "";
  }
  Card card;
  card.layer = cell[0].asInt();
  card.row = cell[1].asInt();
  card.column = cell[2].asInt();
  return card.cell();
}

// What the focus rests on, as one word.
std::string focusKey(const Json& now) {
  const std::string cell = focusedCell(now);
  return !cell.empty() ? cell : "button " + now["focus"]["button"].asString();
}

std::vector<int> levelsToTry() {
#if VELMORA_BOT_SAMPLE
  return {1, 12, 23, 34, 43, 56, 68};  // the sanitizers make every level too slow
#else
  std::vector<int> all;
  for (int level = 1; level <= 68; ++level) {
    all.push_back(level);
  }
  return all;
#endif
}

TEST(FocusReach, OnEveryLevelTheKeysVisitExactlyTheCardsATapFinds) {
  SimSession sim(5);
  sim.expectOk("launch");
  size_t coveredWhole = 0;
  for (const int level : levelsToTry()) {
    SCOPED_TRACE("level " + std::to_string(level));
    Json now = sim.openLevel(level);
    if (!cardsHaveSizes(now)) {
      GTEST_SKIP() << "this velmora-sim decodes no pictures, so no touch hits a card";
    }
    const std::vector<Card> cards = cardsOf(now);
    const std::set<std::string> reachable = reachableCards(cards);
    ASSERT_FALSE(reachable.empty());
    coveredWhole += cards.size() - reachable.size();

    // Tab once round: every stop a card a tap finds, and every such card a stop.
    sim.expectOk("key tab");
    now = sim.state();
    const std::string first = focusKey(now);
    std::set<std::string> stops;
    for (int presses = 0; presses < 400; ++presses) {
      const std::string cell = focusedCell(now);
      if (!cell.empty()) {
        EXPECT_TRUE(reachable.count(cell)) << "Tab stopped on " << cell << ", which no tap can find";
        stops.insert(cell);
      }
      sim.expectOk("key tab");
      now = sim.state();
      if (focusKey(now) == first) {
        break;
      }
    }
    EXPECT_EQ(stops, reachable) << "Tab visits exactly the cards a tap can find";

    // Arrows in a seeded walk: each step lands on a card a tap finds, or on a button.
    std::mt19937 random(static_cast<std::uint32_t>(level));
    const char* arrows[] = {"left", "right", "up", "down"};
    for (int step = 0; step < 60; ++step) {
      const char* arrow = arrows[random() % 4];
      sim.expectOk(std::string("key ") + arrow);
      now = sim.state();
      const std::string cell = focusedCell(now);
      if (!cell.empty()) {
        EXPECT_TRUE(reachable.count(cell)) << arrow << " landed on " << cell << ", which no tap can find";
      }
    }
  }
  EXPECT_GT(coveredWhole, 0u) << "the levels tried cover some cards whole, which the keys must skip";
}

TEST(FocusReach, AButtonOffTheSurfaceIsNoKeysAndItsLetterDoesNothing) {
  SimSession sim(5);
  sim.expectOk("launch 750 1334");
  Json now = sim.openLevel(43);
  const Box pause = boxOf(now["board"]["buttons"]["pauseButton"]["box"]);
  const Box menu = boxOf(now["board"]["buttons"]["menuButton"]["box"]);
  ASSERT_GE(pause.left, 750.0) << "on this surface the pause button lies wholly off it";
  ASSERT_GE(menu.left, 750.0);
  EXPECT_EQ(sim.send("tap " + std::to_string(pause.centre().x) + " " + std::to_string(pause.centre().y))
                .rfind("error", 0),
            0u)
      << "no tap lands there";

  sim.expectOk("key p");
  sim.wait(0.5);
  now = sim.state();
  EXPECT_EQ(now["popups"].size(), 0u) << "P does nothing where no touch could land";

  // Tab once round: no stop off the surface.
  const std::vector<Card> cards = cardsOf(now);
  for (int presses = 0; presses < 200; ++presses) {
    sim.expectOk("key tab");
    now = sim.state();
    const std::string button = now["focus"]["button"].asString();
    EXPECT_NE(button, "pauseButton");
    EXPECT_NE(button, "menuButton");
    const std::string cell = focusedCell(now);
    for (const Card& card : cards) {
      if (card.cell() == cell) {
        EXPECT_LT(card.box.left, 750.0) << cell << " lies wholly off the surface";
      }
    }
  }

  // A button on the surface still answers its key.
  sim.expectOk("key f1");
  sim.wait(0.5);
  now = sim.state();
  ASSERT_EQ(now["popups"].size(), 1u);
  EXPECT_EQ(now["popups"][0].asString(), "HintPopup") << "F1's help button lies on the surface";
}

}  // namespace
}  // namespace e2e
