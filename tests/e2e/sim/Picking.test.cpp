// Picking through velmora-sim: a mismatched pair puts both cards back and locks the cards for 1.0 s.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/sim/BoardView.hpp"
#include "tests/e2e/sim/SimSession.hpp"

namespace e2e {
namespace {

// Plays one mismatch, then checks the lock from both sides: taps at its start and a sixtieth of a
// second before its end pick nothing, while a tap at its end picks again. No other waits may be
// added after the second tap, or these boundary checks shift.
TEST(Picking, AMismatchPutsBothBackAndLocksTheCardsForOneSecond) {
  SimSession sim(5);
  sim.expectOk("launch");
  const Json opened = sim.openLevel(1);
  ASSERT_TRUE(cardsHaveSizes(opened)) << "cards and buttons have their pictures' sizes, so taps hit them";
  std::vector<Card> cards = cardsOf(opened);
  const std::optional<std::pair<Card, Card>> pair = freeMismatchedPair(cards);
  ASSERT_TRUE(pair.has_value());

  tapCard(sim, cards, pair->first);
  Json now = sim.state();
  EXPECT_EQ(now["board"]["pickCount"].asInt(), 1);
  // The card is looked up again by layer, row and column because pair holds a copy from before the
  // tap, with its old opacity and marker.
  const std::optional<Card> first =
      findCard(cardsOf(now), pair->first.layer, pair->first.row, pair->first.column);
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->picked);
  EXPECT_EQ(first->opacity, 254) << "a picked card is no longer free";
  EXPECT_EQ(first->marker, 1) << "the first pick carries the slot-1 marker";

  // The list from before the first pick still serves here, since that pick changes no other card
  // and so moves no tap point.
  tapCard(sim, cards, pair->second);
  now = sim.state();
  const Json& board = now["board"];
  EXPECT_TRUE(listHas(now["sounds"], "wrong_tap.mp3"));
  EXPECT_EQ(board["cardsLeft"].asInt(), 140) << "a mismatch takes nothing";
  EXPECT_EQ(board["pickCount"].asInt(), 0);
  EXPECT_TRUE(board["touchLocked"].asBool());
  // Read afresh so that the checks below see the board after the mismatch; the later taps aim with
  // this list too.
  cards = cardsOf(now);
  for (const Card& picked : {pair->first, pair->second}) {
    const std::optional<Card> card = findCard(cards, picked.layer, picked.row, picked.column);
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->opacity, 255) << card->cell() << " is free again at once";
    EXPECT_FALSE(card->picked);
    EXPECT_EQ(card->marker, 0) << "no marker stays behind";
  }

  // During the lock a tap on a free card picks nothing; just before its end still nothing.
  tapCard(sim, cards, pair->first);
  EXPECT_EQ(sim.state()["board"]["pickCount"].asInt(), 0) << "the cards are locked";
  // SimSession::wait sends this as 0.983333 and the later sixtieth as 0.016667, which add up to
  // exactly 1.000000.
  sim.wait(59.0 / 60.0);
  now = sim.state();
  EXPECT_TRUE(now["board"]["touchLocked"].asBool()) << "the lock lasts a whole second";
  tapCard(sim, cards, pair->first);
  EXPECT_EQ(sim.state()["board"]["pickCount"].asInt(), 0);

  sim.wait(1.0 / 60.0);
  now = sim.state();
  EXPECT_FALSE(now["board"]["touchLocked"].asBool())
      << "1.0 s after the second pick the cards take taps again";
  // The two taps ignored during the lock must not have lengthened it, or this one would pick
  // nothing.
  tapCard(sim, cards, pair->first);
  now = sim.state();
  EXPECT_EQ(now["board"]["pickCount"].asInt(), 1);
  const std::optional<Card> again =
      findCard(cardsOf(now), pair->first.layer, pair->first.row, pair->first.column);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->picked);
}

// Sends down, move and up as separate commands instead of using tapCard, so that the state can be
// read while the finger is still on the glass.
TEST(Picking, ACardIsPickedWhenTheFingerGoesDownNotWhenItLifts) {
  SimSession sim(6);
  sim.expectOk("launch");
  const Json opened = sim.openLevel(43);
  ASSERT_TRUE(cardsHaveSizes(opened)) << "cards and buttons have their pictures' sizes, so taps hit them";
  const std::vector<Card> cards = cardsOf(opened);
  const std::optional<std::pair<Card, Card>> pair = freeMatchingPair(cards);
  ASSERT_TRUE(pair.has_value());
  const std::optional<Point> first = tapPointOf(cards, pair->first);
  const std::optional<Point> second = tapPointOf(cards, pair->second);
  // Either point can be absent, and both are dereferenced below, so the test has to stop here in
  // that case.
  ASSERT_TRUE(first && second);
  char line[96];
  std::snprintf(line, sizeof line, "down %.3f %.3f", first->x, first->y);
  sim.expectOk(line);
  EXPECT_EQ(sim.state()["board"]["pickCount"].asInt(), 1) << "the touch picks as it begins";
  // Sliding onto the matching card and lifting there takes nothing: only a touch's start counts.
  std::snprintf(line, sizeof line, "move %.3f %.3f", second->x, second->y);
  sim.expectOk(line);
  std::snprintf(line, sizeof line, "up %.3f %.3f", second->x, second->y);
  sim.expectOk(line);
  Json now = sim.state();
  // The first card stays picked after the lift, so one more touch completes the pair and the count
  // goes from 72 to 70.
  EXPECT_EQ(now["board"]["pickCount"].asInt(), 1);
  EXPECT_EQ(now["board"]["cardsLeft"].asInt(), 72);
  // A second touch on the matching card takes the pair.
  tapCard(sim, cards, pair->second);
  now = sim.state();
  EXPECT_EQ(now["board"]["cardsLeft"].asInt(), 70);
  EXPECT_TRUE(listHas(now["sounds"], "right_tap.mp3"));
}

}  // namespace
}  // namespace e2e
