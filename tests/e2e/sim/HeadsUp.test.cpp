// The heads-up buttons through velmora-sim: the hint's cost and highlights, the shuffle cool-down.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

// Drives the hint and shuffle buttons by taps and judges the result from the JSON state read back.
// Each test launches a session with its own fixed seed, opens a level, takes a button's centre
// from the state and taps it. A state is a snapshot, so it is read again before anything new is
// compared. The helpers reduce the cards to what a check needs: which are lit, which faces are on
// the board, and which face each cell has.
Point buttonCentre(const Json& state, const std::string& name) {
  return boxOf(state["board"]["buttons"][name]["box"]).centre();
}

// Returns pointers into `cards`, so that vector must stay alive and unchanged while they are used.
std::vector<const Card*> highlighted(const std::vector<Card>& cards) {
  std::vector<const Card*> found;
  for (const Card& card : cards) {
    if (card.highlight != 0) {
      found.push_back(&card);
    }
  }
  return found;
}

// (class, face) of every card on the board, sorted: what a re-deal must keep.
std::vector<std::pair<int, int>> facesOnBoard(const std::vector<Card>& cards) {
  std::vector<std::pair<int, int>> faces;
  for (const Card& card : cards) {
    // Cards out of the grid are left out; duplicates stay, so equal results mean equal counts of
    // each class and face.
    if (card.inGrid) {
      faces.emplace_back(card.tag, card.face);
    }
  }
  // Sorting drops the cell order, so two deals compare equal wherever their cards lie.
  std::sort(faces.begin(), faces.end());
  return faces;
}

// The face of every dealt cell, in the state's order.
std::vector<int> facesByCell(const std::vector<Card>& cards) {
  std::vector<int> faces;
  for (const Card& card : cards) {
    faces.push_back(card.face);
  }
  return faces;
}

TEST(HeadsUp, TheHintCostsOneHundredCoinsAndHighlightsTwoFreeCardsOfOneClass) {
  SimSession sim(21);
  sim.expectOk("launch");
  Json now = sim.openLevel(43);
  ASSERT_TRUE(cardsHaveSizes(now)) << "cards and buttons have their pictures' sizes, so taps hit them";
  // Exactly one hint's price: the first tap leaves 0, which sets up the refused tap at the end.
  ASSERT_EQ(now["settings"]["TotaleCoins"].asInt(), 100) << "a first run starts with 100 coins";
  const Point hint = buttonCentre(now, "hintButton");

  sim.tap(hint.x, hint.y);
  now = sim.state();
  EXPECT_TRUE(listHas(now["sounds"], "hint.mp3"));
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 0) << "the hint takes 100 coins";
  EXPECT_EQ(now["board"]["coinLabel"].asString(), "0") << "the label shows the new balance at once";
  EXPECT_EQ(now["board"]["buttons"]["hintButton"]["actions"].asInt(), 1) << "the button pulses";
  std::vector<Card> cards = cardsOf(now);
  std::vector<const Card*> lit = highlighted(cards);
  ASSERT_EQ(lit.size(), 2u) << "two cards are highlighted";
  EXPECT_NE(lit[0]->highlight, lit[1]->highlight) << "one highlight per slot";
  EXPECT_EQ(lit[0]->tag, lit[1]->tag) << "the highlighted cards match";
  EXPECT_TRUE(lit[0]->isFree() && lit[1]->isFree()) << "the highlighted cards are free";

  // The highlights pulse for ever and stay until a card is picked.
  sim.wait(3.0);
  // Replaces the cards `lit` points into, so `lit` must not be used from here on.
  cards = cardsOf(sim.state());
  EXPECT_EQ(highlighted(cards).size(), 2u);

  // With no coins left a hint takes nothing.
  sim.tap(hint.x, hint.y);
  now = sim.state();
  EXPECT_EQ(now["settings"]["TotaleCoins"].asInt(), 0) << "a hint with too few coins takes nothing";
  EXPECT_EQ(highlighted(cardsOf(now)).size(), 2u) << "and shows no other highlight";
}

TEST(HeadsUp, PickingACardTakesTheHighlightsAway) {
  SimSession sim(22);
  sim.expectOk("launch");
  Json now = sim.openLevel(1);
  ASSERT_TRUE(cardsHaveSizes(now)) << "cards and buttons have their pictures' sizes, so taps hit them";
  const Point hint = buttonCentre(now, "hintButton");
  sim.tap(hint.x, hint.y);
  std::vector<Card> cards = cardsOf(sim.state());
  // Without this the final check for no highlights would also pass if the hint had shown none.
  ASSERT_EQ(highlighted(cards).size(), 2u);
  // Only the pair's first card is tapped: one pick must clear both highlights.
  const std::optional<std::pair<Card, Card>> pair = freeMismatchedPair(cards);
  ASSERT_TRUE(pair.has_value());
  tapCard(sim, cards, pair->first);
  now = sim.state();
  ASSERT_EQ(now["board"]["pickCount"].asInt(), 1) << "the tap picked the card";
  EXPECT_TRUE(highlighted(cardsOf(now)).empty()) << "a pick removes the hint";
}

TEST(HeadsUp, ASecondShuffleTapWithinThirtySecondsDoesNothing) {
  SimSession sim(31);
  sim.expectOk("launch");
  Json now = sim.openLevel(1);
  ASSERT_TRUE(cardsHaveSizes(now)) << "cards and buttons have their pictures' sizes, so taps hit them";
  const Point shuffle = buttonCentre(now, "shuffleButton");
  const std::vector<Card> dealt = cardsOf(now);

  sim.tap(shuffle.x, shuffle.y);
  now = sim.state();
  EXPECT_TRUE(listHas(now["sounds"], "btn.mp3"));
  EXPECT_EQ(now["board"]["buttons"]["shuffleButton"]["opacity"].asInt(), 150) << "the button cools down";
  const std::vector<Card> redealt = cardsOf(now);
  EXPECT_EQ(facesOnBoard(redealt), facesOnBoard(dealt)) << "a re-deal keeps the board's faces";
  EXPECT_NE(facesByCell(redealt), facesByCell(dealt)) << "but moves them between cells";
  EXPECT_EQ(now["board"]["shuffleRetries"].asInt(), 0);

  // Gives the first tap's pulse time to end; the zero action count below would otherwise fail on
  // that pulse.
  sim.wait(0.5);
  sim.tap(shuffle.x, shuffle.y);
  now = sim.state();
  // Counts on the list holding only sounds since the previous state read, which already reported
  // the first tap's btn.mp3.
  EXPECT_FALSE(listHas(now["sounds"], "btn.mp3")) << "a tap during the cool-down is silent";
  EXPECT_EQ(facesByCell(cardsOf(now)), facesByCell(redealt)) << "and re-deals nothing";
  EXPECT_EQ(now["board"]["buttons"]["shuffleButton"]["actions"].asInt(), 0) << "and does not pulse";

  // 30 s after the first tap the button is usable again.
  sim.wait(29.0);
  // The waits add up to 0.5 + 29.0 = 29.5 s. At 30.0 s the second tap is only 29.5 s old, so full
  // opacity then also shows that it did not restart the cool-down.
  EXPECT_EQ(sim.state()["board"]["buttons"]["shuffleButton"]["opacity"].asInt(), 150);
  sim.wait(0.5);
  now = sim.state();
  EXPECT_EQ(now["board"]["buttons"]["shuffleButton"]["opacity"].asInt(), 255);
  sim.tap(shuffle.x, shuffle.y);
  now = sim.state();
  EXPECT_TRUE(listHas(now["sounds"], "btn.mp3"));
  EXPECT_NE(facesByCell(cardsOf(now)), facesByCell(redealt));
}

}  // namespace
}  // namespace e2e
