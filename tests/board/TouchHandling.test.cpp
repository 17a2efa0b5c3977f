/*
 * Taps hand-made boards at the places where cards and buttons are drawn, then reads the board's
 * fields, the log and the recorded sounds to pin down what a single touch does. A first pick waits
 * in the board's state; the second is resolved within its own touch, as a match or a mismatch, and
 * locks the cards for one second of simulated time. A test that needs another pick afterwards must
 * therefore advance the backend first. takeEffects and takeLogLines hand over what has gathered
 * since their last call, so many tests call them once just before the step they measure.
 */
#include <optional>

#include "BoardFixture.hpp"
#include "engine/Label.hpp"

namespace {

using TouchHandling = BoardFixture;

// Two free pairs far apart and one card held between two others.
const std::vector<PlacedCard> kSmallBoard = {
    {0, 0, 0, 31}, {0, 0, 12, 32},                 // class 30: a match
    {0, 6, 0, 12}, {0, 6, 12, 13},                 // a mismatch
    {0, 3, 4, 12}, {0, 3, 5, 20},  {0, 3, 6, 13},  // 20 is held between
    {0, 6, 6, 20},
};

TEST_F(TouchHandling, PickingAFreeCardMarksItSilently) {
  buildHandMadeBoard(kSmallBoard);
  // Drops the sounds of building the board, so the empty list checked below speaks for the tap
  // alone.
  takeEffects();
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 1);
  EXPECT_EQ(board->cardPicked[0][0][0], 1);
  EXPECT_EQ(card(0, 0, 0)->getOpacity(), 254) << "a picked card is no longer free";
  EXPECT_EQ(board->firstPick, (CardCell{0, 0, 0}));
  // The pick is remembered by its class, not its face: face 31 gives tag 30, which is what lets it
  // pair with face 32.
  EXPECT_EQ(board->firstPickTag, 30);
  EXPECT_TRUE(board->secondSlotNext);
  ASSERT_NE(board->pickMarkers[1], nullptr);
  EXPECT_EQ(board->pickMarkers[1]->getParent(), card(0, 0, 0));
  EXPECT_EQ(board->pickMarkers[1]->getLocalZOrder(), -1) << "the marker is drawn behind the card";
  EXPECT_EQ(board->pickMarkers[1]->getPosition(), (engine::Vec2{kCardWidth / 2, kCardHeight / 2}));
  EXPECT_TRUE(takeEffects().empty()) << "a first pick makes no sound";

  // The picked card's opacity of 254 takes it out of the free cards, so it cannot be paired with
  // itself. The unset lock shows that no second pick was resolved.
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 1) << "touching a picked card again does nothing";
  EXPECT_FALSE(board->touchLocked);
}

TEST_F(TouchHandling, BlockedCardsAreNotPicked) {
  buildHandMadeBoard(kSmallBoard);
  // The cards in columns 4 and 6 of the same row hold this one from both sides.
  tapCard(0, 3, 5);
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_EQ(board->cardPicked[0][3][5], 0);
}

TEST_F(TouchHandling, MismatchFreesBothAndLocksCardsForOneSecond) {
  buildHandMadeBoard(kSmallBoard);
  tapCard(0, 6, 0);
  // Discards what the first tap may have played, leaving only the mismatch's sound to compare.
  takeEffects();
  tapCard(0, 6, 12);
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"wrong_tap.mp3"});
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_TRUE(board->touchLocked);
  for (const CardCell cell : {CardCell{0, 6, 0}, CardCell{0, 6, 12}}) {
    EXPECT_EQ(card(cell.layer, cell.row, cell.column)->getOpacity(), 255) << "free again at once";
    EXPECT_EQ(board->cardPicked[cell.layer][cell.row][cell.column], 0);
    EXPECT_EQ(board->cardGrid[cell.layer][cell.row][cell.column], 1);
  }
  // Slot 1 held the first pick's marker and slot 2 is for the second; a resolved pair leaves both
  // null.
  EXPECT_EQ(board->pickMarkers[1], nullptr);
  EXPECT_EQ(board->pickMarkers[2], nullptr);
  EXPECT_EQ(board->firstPick, CardCell{});
  EXPECT_EQ(board->cardsLeft, 8);

  // The two steps bracket the one-second lock: 0.95 s is still inside it, and 0.95 + 0.1 = 1.05 s
  // is past it.
  backend->advance(0.95);
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 0) << "no card can be picked during the lock";
  backend->advance(0.1);
  EXPECT_FALSE(board->touchLocked) << "EnableTouch runs 1.0 s after the second pick";
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 1);
}

TEST_F(TouchHandling, ButtonsStillWorkDuringTheLock) {
  buildHandMadeBoard(kSmallBoard);
  tapCard(0, 6, 0);
  tapCard(0, 6, 12);
  takeEffects();
  tapNode(board->pauseButton);
  // The button's click sound is the evidence that the touch got through, since the lock holds back
  // cards only.
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"btn.mp3"});
}

TEST_F(TouchHandling, MatchTakesThePairAway) {
  buildHandMadeBoard(kSmallBoard);
  tapCard(0, 0, 0);
  engine::takeLogLines();
  tapCard(0, 0, 12);
  EXPECT_TRUE(logHas(engine::takeLogLines(), "remove = 30 - 30")) << "faces 31 and 32 match";
  EXPECT_TRUE(board->touchLocked);
  // The grid entry is what says a card is gone. The sprite pointer stays set, as the checks below
  // rely on, so code that looks for cards must read the grid and not just test the sprite for
  // null.
  EXPECT_EQ(board->cardGrid[0][0][0], 0);
  EXPECT_EQ(board->cardGrid[0][0][12], 0);
  EXPECT_EQ(board->cardsLeft, 6);
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_EQ(board->firstPick, CardCell{});
  EXPECT_EQ(board->secondPick, CardCell{});
  EXPECT_EQ(card(0, 0, 0)->getOpacity(), 254) << "a taken card keeps the opacity of its pick";
  EXPECT_EQ(board->cardPicked[0][0][0], 1) << "a taken card keeps its picked flag";
  backend->advance(0.1);
  EXPECT_EQ(card(0, 0, 0)->getScale(), 0.0f) << "taken cards shrink away in 0.1 s";
  EXPECT_EQ(card(0, 0, 0)->getParent(), board) << "and stay in the scene graph";
}

TEST_F(TouchHandling, MatchPlaysItsSoundAndTwoBursts) {
  buildHandMadeBoard(kSmallBoard);
  tapCard(0, 0, 0);
  takeEffects();
  // Counted after the first pick. The pick's marker is a child of its card and taken cards remain
  // children of the board, so the difference of two comes from the bursts.
  const int childrenBefore = board->getChildrenCount();
  tapCard(0, 0, 12);
  EXPECT_EQ(takeEffects(), (std::vector<std::string>{"right_tap.mp3", "particle.mp3", "particle.mp3"}));
  EXPECT_EQ(board->getChildrenCount(), childrenBefore + 2) << "one particle burst per taken card";
}

TEST_F(TouchHandling, TakingAPairFreesTheCardsItHeldOrCovered) {
  // Two separate ways of being blocked: (0,3,5) sits between neighbours in its row, and (0,0,0)
  // lies under (1,0,0). Each is released by a different pair of 12s.
  buildHandMadeBoard(
      {{0, 3, 4, 12}, {0, 3, 5, 20}, {0, 3, 6, 12}, {0, 0, 0, 20}, {1, 0, 0, 12}, {1, 0, 4, 12}});
  ASSERT_EQ(card(0, 3, 5)->getOpacity(), 254);
  ASSERT_EQ(card(0, 0, 0)->getOpacity(), 254);
  tapCard(0, 3, 4);
  tapCard(0, 3, 6);
  EXPECT_EQ(card(0, 3, 5)->getOpacity(), 255) << "held between the pair";
  EXPECT_FALSE(board->cardOverlays[0][3][5]->isVisible());
  // Lets the lock from the first pair run out; without this the next two taps would pick nothing.
  backend->advance(1.0);
  tapCard(1, 0, 0);
  tapCard(1, 0, 4);
  EXPECT_EQ(card(0, 0, 0)->getOpacity(), 255) << "covered by one of the pair";
  EXPECT_FALSE(board->cardOverlays[0][0][0]->isVisible());
}

TEST_F(TouchHandling, LastPairEndsTheLevel) {
  buildHandMadeBoard({{0, 3, 4, 7}, {0, 3, 8, 7}});
  // A known starting sum makes the reward readable: 100 + 300 = 400.
  setCoins(100);
  tapCard(0, 3, 4);
  tapCard(0, 3, 8);
  EXPECT_TRUE(logHas(engine::takeLogLines(), "Game Done"));
  EXPECT_TRUE(IsVictoryScene);
  EXPECT_EQ(board->cardsLeft, 0);
  takeEffects();
  tapNode(board->pauseButton);
  EXPECT_TRUE(takeEffects().empty()) << "every touch is dropped once the level is done";
  // Checks either side of the one-second delay: nothing is paid at 0.9 s, and the reward is there
  // by 1.1 s.
  backend->advance(0.9);
  EXPECT_EQ(coins(), 100);
  backend->advance(0.2);
  EXPECT_EQ(coins(), 400) << "an arcade level pays 300, one second after the last pair";
  EXPECT_EQ(takeEffects(), std::vector<std::string>{"victory.mp3"});
}

TEST_F(TouchHandling, PopupFlagsAndTheHelpPopupDropTouches) {
  buildHandMadeBoard(kSmallBoard);
  // These flags are globals shared with the rest of the game, so each is cleared before the next
  // is tried; otherwise a later pass would not show which flag dropped the touch.
  for (bool* flag : {&IsPauseScene, &IsCoinScene, &IsVictoryScene}) {
    *flag = true;
    tapCard(0, 0, 0);
    EXPECT_EQ(board->pickCount, 0);
    *flag = false;
  }
  // The board knows the help popup by its child tag, so a bare node carrying that tag is enough to
  // stand for it.
  engine::Node* help = engine::Node::create();
  board->addChild(help, 9999, PlayAreaScene::kHelpPopupTag);
  engine::takeLogLines();
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 0);
  EXPECT_TRUE(engine::takeLogLines().empty()) << "a dropped touch does not even log its position";
  help->removeFromParent();
  // The same tap works once the popup is gone, which shows that the popup, not the card, was the
  // reason for the drops above.
  tapCard(0, 0, 0);
  EXPECT_EQ(board->pickCount, 1);
}

TEST_F(TouchHandling, APickStopsTheBoardsChildActionsButNotTheHint) {
  buildHandMadeBoard(kSmallBoard);
  setCoins(100);
  tapNode(board->hintButton);
  ASSERT_NE(board->hintMarkers[1], nullptr);
  tapNode(board->pauseButton);
  EXPECT_EQ(board->pauseButton->getNumberOfRunningActions(), 1);
  // Moves partway into the pulse, so that stopping it leaves a scale that is visibly below 1.
  backend->step(3);
  tapCard(0, 6, 0);
  EXPECT_EQ(board->pauseButton->getNumberOfRunningActions(), 0) << "the pulse stops where it is";
  EXPECT_LT(board->pauseButton->getScale(), 1.0f);
  EXPECT_EQ(board->hintMarkers[1], nullptr) << "a pick removes the hint";
}

TEST_F(TouchHandling, EveryTouchIsTestedAgainstTheButtonsAndLogsItsPoint) {
  buildHandMadeBoard(kSmallBoard);
  tapCard(0, 0, 0);
  const auto lines = engine::takeLogLines();
  const engine::Vec2 point = board->touchPoint;
  char expected[64];
  // The log line is matched whole, so the expected text needs the same spacing and six decimals.
  std::snprintf(expected, sizeof expected, "x=%f  y=%f", static_cast<double>(point.x),
                static_cast<double>(point.y));
  EXPECT_TRUE(logHas(lines, expected));
  const engine::Vec2 centre = board->cardPosition(0, 0, 0);
  EXPECT_NEAR(point.x, centre.x, 0.01) << "the touch point is in the board's own, unsqueezed space";
  EXPECT_NEAR(point.y, centre.y, 0.01);
}

TEST_F(TouchHandling, AMatchThatLeavesNoMoveReDealsInTheSameTouch) {
  // After the 5s go, the two free tops are 8 and 7 over 7 and 8: no move until a re-deal.
  buildHandMadeBoard({{0, 0, 0, 5}, {0, 0, 12, 5}, {0, 3, 0, 7}, {1, 3, 0, 8}, {0, 5, 0, 8}, {1, 5, 0, 7}});
  // Once the 5s are gone, only the two upper cards are free, so equal tags on them are the one way
  // to have a move. No time is advanced before the checks, which ties the re-deal to the second
  // tap.
  tapCard(0, 0, 0);
  tapCard(0, 0, 12);
  EXPECT_EQ(card(1, 3, 0)->getTag(), card(1, 5, 0)->getTag()) << "the re-deal leaves a move";
  EXPECT_EQ(board->shuffleRetries, 0);
  EXPECT_FALSE(board->reshuffleNeeded);
}

// A blocked card two layers up over a free one, held there by its neighbours, and a row of two
// whose boxes overlap.
const std::vector<PlacedCard> kShieldBoard = {
    {2, 3, 4, 1}, {2, 3, 5, 2}, {2, 3, 6, 3},  // (2,3,5) is held between the other two
    {0, 3, 5, 4},                              // free: nothing lies directly on it
    {0, 6, 0, 5}, {0, 6, 1, 6},
};

TEST_F(TouchHandling, TheCardAtAPointFollowsTheVisitingOrderAndWhatItCounts) {
  using Counted = PlayAreaScene::CardsCounted;
  buildHandMadeBoard(kShieldBoard);
  ASSERT_NE(card(2, 3, 5)->getOpacity(), PlayAreaScene::kFreeOpacity) << "the fixture's top card is blocked";
  ASSERT_EQ(card(0, 3, 5)->getOpacity(), PlayAreaScene::kFreeOpacity) << "and the card under it free";
  const engine::Vec2 under = PlayAreaScene::cardPosition(0, 3, 5);
  // Between the two cards of the bottom row, inside both boxes.
  const engine::Vec2 between = {
      (PlayAreaScene::cardPosition(0, 6, 0).x + PlayAreaScene::cardPosition(0, 6, 1).x) / 2.0f,
      PlayAreaScene::cardPosition(0, 6, 0).y};
  // Centres in a row are 54 apart and a card is 60 wide, so the midpoint is 27 from each centre,
  // inside the half width of 30.
  ASSERT_TRUE(card(0, 6, 0)->getBoundingBox().containsPoint(between));
  ASSERT_TRUE(card(0, 6, 1)->getBoundingBox().containsPoint(between));
  const struct {
    const char* name;
    engine::Vec2 point;
    Counted counted;
    std::optional<CardCell> expected;
  } cases[] = {
      {"a touch passes the blocked card to the free one", under, Counted::ByTouch, CardCell{0, 3, 5}},
      {"free cards only, the same", under, Counted::Free, CardCell{0, 3, 5}},
      {"the card seen there is the blocked one", under, Counted::All, CardCell{2, 3, 5}},
      {"where boxes of a row overlap, the left one", between, Counted::ByTouch, CardCell{0, 6, 0}},
      {"and the left one is also the one seen", between, Counted::All, CardCell{0, 6, 0}},
      {"no card at all", {5.0f, 5.0f}, Counted::All, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(board->cardAt(c.point, c.counted), c.expected);
  }

  // A touch takes what cardAt answers: through the blocked card, the free one below.
  tapCard(0, 3, 5);
  EXPECT_EQ(board->cardPicked[0][3][5], 1) << "the tap at the covered card's centre picked it";
  // Picking lowers the opacity below the free value, so Free skips the card, while All goes by
  // what is seen and still answers with the blocked card on top.
  EXPECT_EQ(board->cardAt(under, Counted::Free), std::nullopt) << "a picked card is no longer counted";
  EXPECT_EQ(board->cardAt(under, Counted::All), (CardCell{2, 3, 5}));

  // During the lock after a pair a touch finds no card, though free ones lie there.
  tapCard(0, 6, 0);
  // This tap was the second pick, so the pair is resolved and the lock is on. ByTouch respects the
  // lock and Free ignores it, which is the difference the next two checks show.
  ASSERT_TRUE(board->touchLocked);
  EXPECT_EQ(board->cardAt(PlayAreaScene::cardPosition(0, 6, 1), Counted::ByTouch), std::nullopt);
  EXPECT_EQ(board->cardAt(PlayAreaScene::cardPosition(0, 6, 1), Counted::Free), (CardCell{0, 6, 1}));
}

}  // namespace
