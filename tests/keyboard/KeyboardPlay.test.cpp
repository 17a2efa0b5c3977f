// The keys in a whole game: they do what a touch at the focused element would and nothing more,
// the ring follows them, and each event is said once.
#include "keyboard/KeyboardPlay.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/NativeInterface.hpp"
#include "board/CardFaces.hpp"
#include "engine/KeyCode.hpp"
#include "keyboard/FocusRing.hpp"
#include "screens/CoinScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/PauseScene.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

using testing_support::Json;

// Keys go in as text commands, and results come back either from the JSON snapshot of state() or
// straight from board(). Every state() call also takes the announcements waiting at that moment,
// so a test that needs board values and spoken lines together must read both from one snapshot.
class KeyboardPlayTest : public GameFixture {
 protected:
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void press(const std::string& key) { ASSERT_EQ(run("key " + key), "ok"); }

  // The lines said since the last look.
  std::vector<std::string> said() { return state()["announcements"].strings(); }

  // Tabs until the focus rests on a card that `wanted` accepts; false when none does.
  template <typename Wanted>
  bool tabToCard(Wanted wanted) {
    // The bound ends the search when no card in the focus order is accepted. The focus is checked
    // before each Tab, so a card that already has it is found without moving.
    for (int i = 0; i < 200; ++i) {
      const Json now = state();
      const Json& cell = now["focus"]["card"];
      // Three numbers mean a card's layer, row and column. With any other size the focus is not on
      // a card, and the search tabs on.
      if (cell.size() == 3) {
        const PlayAreaScene* b = board();
        const CardCell at{cell[0].asInt(), cell[1].asInt(), cell[2].asInt()};
        if (wanted(*b, at)) {
          return true;
        }
      }
      press("tab");
    }
    return false;
  }

  // The spoken face of the focused card.
  std::string faceAtFocus() {
    const Json now = state();  // the cell below is a part of it
    const Json& cell = now["focus"]["card"];
    EXPECT_EQ(cell.size(), 3u) << "the focus is on a card";
    // EXPECT records the failure but carries on, and ASSERT cannot be used in a function that
    // returns a value, so this check keeps the indexing below from running without a cell.
    if (cell.size() != 3) {
      return {};
    }
    // The name is taken from the sprite in the focused cell, not from an announcement, so tests
    // can build the line they expect from it.
    return spokenNameOfFace(
        faceOfCard(*board()->cardSprites[cell[0].asInt()][cell[1].asInt()][cell[2].asInt()]));
  }

  // The cell must hold a card, because the sprite is used without a null check; hasFreePartner
  // tests for null before it calls this.
  static bool isFree(const PlayAreaScene& b, const CardCell& at) {
    return b.cardPicked[at.layer][at.row][at.column] == 0 &&
           b.cardSprites[at.layer][at.row][at.column]->getOpacity() == PlayAreaScene::kFreeOpacity;
  }

  // Another free card of the same match class lies on the board.
  static bool hasFreePartner(const PlayAreaScene& b, const CardCell& at) {
    const int tag = b.cardSprites[at.layer][at.row][at.column]->getTag();
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          const CardCell other{layer, row, column};
          // The order matters: the cell itself is ruled out first, then empty cells and missing
          // sprites, and only then is the sprite read for its tag and opacity.
          if (!(other == at) && b.cardGrid[layer][row][column] != 0 &&
              b.cardSprites[layer][row][column] != nullptr &&
              b.cardSprites[layer][row][column]->getTag() == tag && isFree(b, other)) {
            return true;
          }
        }
      }
    }
    return false;
  }

  // Reaches the listener the game itself installed, so that tabLeavesGame can be asked directly
  // without sending a key.
  static keyboard::KeyboardPlay& play() {
    auto* found = dynamic_cast<keyboard::KeyboardPlay*>(director()->getKeyboardListener());
    EXPECT_NE(found, nullptr) << "the game hands its keyboard play to the director";
    return *found;
  }

  // The focused element as one text (a button by owner and name, a card by its cell).
  std::string focusName() {
    const Json now = state();
    const Json& focus = now["focus"];
    const Json& cell = focus["card"];
    // The cell identifies a card where its face would not, since matching cards lie on the board
    // together.
    if (cell.size() == 3) {
      return "card " + std::to_string(cell[0].asInt()) + "," + std::to_string(cell[1].asInt()) + "," +
             std::to_string(cell[2].asInt());
    }
    return focus["owner"].asString() + "." + focus["button"].asString();
  }

  // Null until the first key creates the ring. After a touch the node is still there but
  // invisible, so tests must tell a missing ring from a hidden one.
  static const engine::Node* ring() {
    return director()->getRunningScene()->getChildByTag(keyboard::FocusRing::kTag);
  }
};

TEST_F(KeyboardPlayTest, ReturnOnABlockedOrPickedCardOrDuringTheLockPicksNothingAndSaysWhy) {
  openLevel(1, false);
  advance(1.5);
  said();
  // isFree is also false for a picked card, but nothing has been picked yet, so this search stops
  // on a blocked one.
  ASSERT_TRUE(tabToCard([](const PlayAreaScene& b, const CardCell& at) { return !isFree(b, at); }));
  const std::string blocked = faceAtFocus();
  said();
  press("return");
  // The pick count and the lines come from one snapshot, since a second call would find the lines
  // already taken.
  Json now = state();
  EXPECT_EQ(now["board"]["pickCount"].asInt(), 0) << "a blocked card is not picked";
  EXPECT_EQ(now["announcements"].strings(), std::vector<std::string>{blocked + ", blocked"})
      << "nothing happened, and the line says why";

  ASSERT_TRUE(tabToCard(isFree));
  const std::string picked = faceAtFocus();
  press("return");
  EXPECT_EQ(said(), std::vector<std::string>{"Picked " + picked});
  // The focus has not moved since the pick, so this Return meets the same card again.
  press("return");
  now = state();
  EXPECT_EQ(now["board"]["pickCount"].asInt(), 1) << "a picked card stays picked";
  EXPECT_EQ(now["announcements"].strings(), std::vector<std::string>{picked + ", already picked"});

  // A mismatched pair locks the board for a second; Return on a free card then does nothing.
  const int first = board()->firstPickTag;
  // A different tag makes the second pick a mismatch. The first card is passed over twice, as
  // picked and by its tag.
  ASSERT_TRUE(tabToCard([first](const PlayAreaScene& b, const CardCell& at) {
    return isFree(b, at) && b.cardSprites[at.layer][at.row][at.column]->getTag() != first;
  }));
  said();
  press("return");
  now = state();
  ASSERT_TRUE(now["board"]["touchLocked"].asBool());
  EXPECT_EQ(now["announcements"].strings(), std::vector<std::string>{"Not a match"});
  const std::string waiting = faceAtFocus();
  press("return");
  now = state();
  // The mismatch has already brought the count back to 0, so a pick that slipped through the lock
  // would show here as 1.
  EXPECT_EQ(now["board"]["pickCount"].asInt(), 0) << "no pick while the board is locked";
  EXPECT_EQ(now["announcements"].strings(),
            std::vector<std::string>{waiting + ", not yet: the last pair is still going"});
  // Just longer than the one second lock, so the next Return must count.
  advance(1.1);
  press("return");
  EXPECT_EQ(state()["board"]["pickCount"].asInt(), 1) << "after the lock, Return picks again";
}

TEST_F(KeyboardPlayTest, TheBoardsLetterKeysPressItsButtonsWithTheirRules) {
  openLevel(1, false);
  advance(1.5);
  // A hint costs 100, so these coins pay for exactly one: the first H succeeds and the second has
  // to fail.
  ASSERT_EQ(NativeInterface::GetCoins(), 100);
  said();

  press("h");
  std::vector<std::string> lines = said();
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(lines[0].rfind("Hint: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(". 0 coins left"), std::string::npos)
      << "the hint's cost joins its line: " << lines[0];
  EXPECT_EQ(NativeInterface::GetCoins(), 0);

  // Too few coins now: the hint button opens the coin popup, as a touch would.
  advance(0.5);
  press("h");
  ASSERT_NE(popup<CoinScene>(), nullptr);
  Json now = state();
  // The focus moves into the popup by itself, with no Tab pressed.
  EXPECT_EQ(now["focus"]["button"].asString(), "videoButton") << "a popup starts on its main button";
  EXPECT_EQ(now["focus"]["owner"].asString(), "CoinScene");
  EXPECT_EQ(
      now["announcements"].strings(),
      std::vector<std::string>{"Not enough coins: a hint costs 100, you have 0. Free coins. Watch a short "
                               "video to earn 20 coins. Watch the video, button"})
      << "the popup a hint opens says why it opened";
  press("s");
  EXPECT_TRUE(said().empty()) << "the board's keys do nothing while a popup owns the focus";
  // One Tab goes from the video button to the close button, which Return then presses.
  press("tab");
  press("return");
  advance(1.0);
  ASSERT_EQ(popup<CoinScene>(), nullptr) << "Return on the close button closes the popup";

  // There are 0 coins left at this point, and the shuffle still goes through.
  press("s");
  lines = said();
  // Counts the line instead of comparing the whole list, so other lines may be said along with it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Tiles re-dealt"), 1) << "the shuffle re-deals";
  advance(0.5);
  press("s");
  lines = said();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Tiles re-dealt"), 0)
      << "the shuffle cools down for 30 s, for keys as for touches";
  // Half a second of the 30 has passed, and the 29.5 left is said as 30. After 20 more seconds 9.5
  // is left, which is said as 10.
  EXPECT_EQ(lines, std::vector<std::string>{"Shuffle is cooling down, ready in 30 seconds"});
  advance(20.0);
  press("s");
  EXPECT_EQ(said(), std::vector<std::string>{"Shuffle is cooling down, ready in 10 seconds"});

  press("p");
  ASSERT_NE(popup<PauseScene>(), nullptr);
  EXPECT_EQ(said(), std::vector<std::string>{"Paused. Take a breath. Your tiles will wait. Resume, button"});
  // The pause popup starts on Resume, so Return closes it without a Tab first.
  press("return");
  advance(1.0);
  EXPECT_EQ(popup<PauseScene>(), nullptr);

  press("f1");
  EXPECT_NE(popup<HintPopup>(), nullptr) << "F1 opens the help";
}

TEST_F(KeyboardPlayTest, AFocusedCardThatIsTakenGivesWayToOneStillOnTheBoard) {
  openLevel(1, false);
  advance(1.5);
  // The card needs a free partner, or the search for the second half of the pair below could find
  // nothing.
  ASSERT_TRUE(tabToCard(
      [](const PlayAreaScene& b, const CardCell& at) { return isFree(b, at) && hasFreePartner(b, at); }));
  press("return");
  const int tag = board()->firstPickTag;
  // The first card has the same tag but is picked by now, so isFree rejects it and the search
  // stops on its partner.
  ASSERT_TRUE(tabToCard([tag](const PlayAreaScene& b, const CardCell& at) {
    return isFree(b, at) && b.cardSprites[at.layer][at.row][at.column]->getTag() == tag;
  }));
  // Read before the second pick, because the count drops by two as soon as Return is handled,
  // before the frames stepped below.
  const int left = board()->cardsLeft;
  press("return");
  ASSERT_EQ(board()->cardsLeft, left - 2) << "Return took the pair";

  // Through the cards' shrinking and their removal, every frame.
  for (int frame = 0; frame < 90; ++frame) {
    const Json now = state();
    const Json& cell = now["focus"]["card"];
    ASSERT_EQ(cell.size(), 3u) << "the focus stays on a card, frame " << frame;
    const CardCell at{cell[0].asInt(), cell[1].asInt(), cell[2].asInt()};
    // A card that has been taken leaves the grid, so a zero here would mean that the focus stayed
    // behind on an empty cell.
    ASSERT_NE(board()->cardGrid[at.layer][at.row][at.column], 0)
        << "the focus rests on a card still on the board, frame " << frame;
    // Stepping comes after the checks, so frame 0 is the moment right after the pair was taken.
    frames(1);
  }
}

TEST_F(KeyboardPlayTest, TheRingShowsWithTheFirstKeyAndHidesWithTheNextTouch) {
  Json now = state();
  EXPECT_FALSE(now["focus"]["shown"].asBool());
  EXPECT_EQ(ring(), nullptr) << "no ring before a key";
  press("left");
  now = state();
  EXPECT_TRUE(now["focus"]["shown"].asBool());
  ASSERT_NE(ring(), nullptr);
  EXPECT_TRUE(ring()->isVisible());
  tapAt({5.0f, 5.0f});
  frames(1);
  EXPECT_FALSE(state()["focus"]["shown"].asBool());
  EXPECT_FALSE(ring()->isVisible()) << "a touch hides the ring";
}

// One Tab round of an owner's focus order: Tab leaves the game from one element only, the one
// from which it would come round to the start, and Shift-Tab only from that start. Asking moves
// nothing and says nothing.
TEST_F(KeyboardPlayTest, TabLeavesTheGameOnlyPastTheEndsOfTheFocusOrder) {
  // Walks the focus order with Tab until a name comes up again, noting at each element what both
  // keys would do. The lambda returns nothing, so a failed ASSERT ends this round only.
  const auto round = [this](const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<std::string> order;
    std::vector<bool> tabLeaves;
    std::vector<bool> shiftTabLeaves;
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
      said();
      const std::string name = focusName();
      // insert reports false for a name already in the set, which means the round has closed. The
      // limit of 100 ends a walk that never does.
      if (!seen.insert(name).second) {
        break;
      }
      order.push_back(name);
      // Both questions are put before Tab is pressed, so the two answers belong to the element
      // just added at the same index.
      tabLeaves.push_back(play().tabLeavesGame(engine::KeyCode::Tab));
      shiftTabLeaves.push_back(play().tabLeavesGame(engine::KeyCode::ShiftTab));
      EXPECT_EQ(focusName(), name) << "asking does not move the focus";
      EXPECT_TRUE(said().empty()) << "asking says nothing";
      press("tab");
    }
    ASSERT_GE(order.size(), 2u);
    // Exactly one true in each list also means that the searches below find a valid index.
    ASSERT_EQ(std::count(tabLeaves.begin(), tabLeaves.end(), true), 1) << "one element is last";
    ASSERT_EQ(std::count(shiftTabLeaves.begin(), shiftTabLeaves.end(), true), 1) << "one element is first";
    const size_t last =
        static_cast<size_t>(std::find(tabLeaves.begin(), tabLeaves.end(), true) - tabLeaves.begin());
    const size_t first = static_cast<size_t>(std::find(shiftTabLeaves.begin(), shiftTabLeaves.end(), true) -
                                             shiftTabLeaves.begin());
    // The walk may start in the middle of the order, hence the modulo. Starting at C in A to E
    // gives C D E A B: the last element E is at 2 and the first, A, at 3. Starting at A, they are
    // at 4 and (4 + 1) % 5 = 0.
    EXPECT_EQ(first, (last + 1) % order.size()) << "Tab on the last element (" << order[last]
                                                << ") would come round to the first (" << order[first] << ")";
    EXPECT_FALSE(play().tabLeavesGame(engine::KeyCode::Return)) << "only Tab leaves";
  };
  round("the title screen");
  openLevel(1, false);
  advance(1.5);
  // The popup takes over the focus, so the second round walks its buttons and not the board's
  // cards.
  press("p");
  ASSERT_NE(popup<PauseScene>(), nullptr);
  round("the pause popup");
}

}  // namespace
