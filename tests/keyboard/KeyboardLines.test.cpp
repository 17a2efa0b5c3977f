// What the keyboard player hears: one wording for every button, a line for every key that did
// something or why it did nothing, where cards lie, the game's standing on I, the keys with the
// help, and the coin popup's videos.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "app/NativeInterface.hpp"
#include "board/CardFaces.hpp"
#include "board/LevelLayout.hpp"
#include "keyboard/CardPlace.hpp"
#include "keyboard/FocusScope.hpp"
#include "keyboard/StatusLines.hpp"
#include "screens/CoinScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

using testing_support::Json;

// Drives the game by key commands and compares the spoken lines word for word. The tests count on
// each read of the state handing over the lines said since the read before, so a bare said()
// throws away what came earlier.
class KeyboardLinesTest : public GameFixture {
 protected:
  // ASSERT_EQ needs a void function, and on failure it leaves only this helper, not the test that
  // called it.
  void press(const std::string& key) { ASSERT_EQ(run("key " + key), "ok"); }
  std::vector<std::string> said() { return state()["announcements"].strings(); }

  // Presses Tab until the focus rests on the button `name` (every line said on the way kept in
  // `heard`); false when it never does.
  bool tabTo(const std::string& name) {
    // The state is read before Tab is pressed, so a focus already on the button costs no key, and
    // the button's own line is the last one in `heard`. The limit turns a button that is never
    // reached into false instead of an endless loop.
    for (int i = 0; i < 200; ++i) {
      const Json now = state();
      for (const std::string& line : now["announcements"].strings()) {
        heard.push_back(line);
      }
      if (now["focus"]["button"].asString() == name) {
        return true;
      }
      press("tab");
    }
    return false;
  }

  // From the title screen to the level select, by keys.
  void toLevelSelect() {
    // Return presses whatever has the focus, so the play button must have it here; on a fresh
    // title screen it does. The wait covers the change of screen.
    press("return");
    advance(1.6);
    ASSERT_NE(screenAs<LevelScreen>(), nullptr);
  }

  static std::string spokenFace(const engine::Node* card) { return spokenNameOfFace(faceOfCard(*card)); }

  std::vector<std::string> heard;
};

// Every button, on every screen and popup, is said as its name, its state if it has one, then
// "button", each part after a comma.
TEST_F(KeyboardLinesTest, EveryButtonIsSaidAsItsNameItsStateAndThenButton) {
  // The name starts with a capital, each state with a small letter or a digit, and neither may
  // hold a comma or a full stop. "Level 1, 140 tiles, button" splits into the name "Level 1", one
  // state "140 tiles" and the closing word.
  const std::regex pattern("[A-Z][^,.]*(, [a-z0-9][^,.]*)*, button");
  // Starts from an empty `heard` and tabs up to the button named, so that button has to be the
  // last one of the round whose lines are wanted. The focus stays there, and the next key acts on
  // it.
  auto buttonLines = [this](const std::string& last) {
    heard.clear();
    EXPECT_TRUE(tabTo(last)) << "the focus reaches " << last;
    std::vector<std::string> lines;
    for (const std::string& line : heard) {
      // A new owner's line starts with its title; the button's line is its last sentence.
      const size_t sentence = line.rfind(". ");
      // "Level select, page 1 of 17, arcade mode, 100 coins. Level 1, 140 tiles, button" is cut
      // down to "Level 1, 140 tiles, button"; the 2 skips the full stop and the space. Uncut, the
      // full stop would break the pattern.
      lines.push_back(sentence == std::string::npos ? line : line.substr(sentence + 2));
    }
    return lines;
  };
  press("tab");  // the ring shows; the play button's own line comes with the next round
  const std::vector<std::string> title = buttonLines("moreButton");
  for (const char* expected :
       {"Music, on, button", "Sound effects, on, button", "Rate the game, button", "More games, button"}) {
    EXPECT_NE(std::find(title.begin(), title.end(), expected), title.end()) << expected;
  }
  // The round ended on the last title button, so the focus has to go back to play before Return
  // can open the level select.
  EXPECT_TRUE(tabTo("playButton"));
  toLevelSelect();
  std::vector<std::string> lines = buttonLines("timerButton");  // the last in the screen's order
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Arcade mode, selected, button"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Timer mode, button"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Home, button"), lines.end());
  // Runs at once and leaves the focus on the pause button, which the Return further down needs to
  // open the pause popup.
  const std::vector<std::string> board = [&] {
    openLevel(1, false);
    advance(1.5);
    return buttonLines("pauseButton");
  }();
  lines.insert(lines.end(), title.begin(), title.end());
  for (const std::string& line : board) {
    // Tab also stops on cards here, and their lines end in a place rather than in "button", so
    // they are left out of the pattern check.
    if (line.find("button") != std::string::npos) {
      lines.push_back(line);
    }
  }
  press("return");  // pause
  advance(0.6);
  const std::vector<std::string> pause = buttonLines("retryButton");
  lines.insert(lines.end(), pause.begin(), pause.end());
  EXPECT_NE(std::find(pause.begin(), pause.end(), "Restart, button"), pause.end());
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, pattern)) << "\"" << line << "\" keeps the pattern";
  }
}

TEST_F(KeyboardLinesTest, LevelButtonsSayTheTilesTheLevelIsDealtWith) {
  toLevelSelect();
  const std::vector<std::string> opening = said();
  ASSERT_FALSE(opening.empty());
  EXPECT_EQ(opening.back(), "Level select, page 1 of 17, arcade mode, 100 coins. Level 1, 140 tiles, button")
      << "the level select reads the coins, then the level the focus starts on";
  // The label is made from the level number alone, so it is held against the board really dealt
  // for each level. A changed layout whose label kept the old count fails here under that level's
  // number.
  for (int level = 1; level <= kLevelCount; ++level) {
    openLevel(level, false);
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(keyboard::levelButtonLabel(level), "Level " + std::to_string(level) + ", " +
                                                     std::to_string(board()->cardsLeft) + " tiles, button");
  }
}

TEST_F(KeyboardLinesTest, TheModeSwitchSaysWhatItChoseOrThatItWasChosenAlready) {
  toLevelSelect();
  ASSERT_TRUE(tabTo("timerButton"));
  said();
  press("return");
  EXPECT_TRUE(IsTimerMode);
  // The whole list is compared, so a second line, such as the button's full line said again after
  // the press, would fail too.
  EXPECT_EQ(said(), std::vector<std::string>{"Timer mode, selected"});
  advance(0.3);
  press("return");
  EXPECT_TRUE(IsTimerMode);
  EXPECT_EQ(said(), std::vector<std::string>{"Timer mode, already selected"});
  ASSERT_TRUE(tabTo("arcadeButton"));
  // tabTo has already taken the pending lines from the state, so the button's line has to be
  // looked up in `heard`; said() would no longer have it.
  EXPECT_EQ(heard.back(), "Arcade mode, button") << "the switch not chosen says no state";
  press("space");
  EXPECT_FALSE(IsTimerMode);
  EXPECT_EQ(said(), std::vector<std::string>{"Arcade mode, selected"});
}

TEST_F(KeyboardLinesTest, TheHintSaysWhereItsCardsLieAndTakesTheFocusToTheFirst) {
  openLevel(1, false);
  advance(1.5);
  press("tab");
  said();
  press("h");
  const PlayAreaScene* b = board();
  // The markers hang on the hinted cards as child nodes, so each marker's parent is the card
  // itself. Both must exist before getParent() is called on them.
  ASSERT_NE(b->hintMarkers[1], nullptr);
  ASSERT_NE(b->hintMarkers[2], nullptr);
  const engine::Node* first = b->hintMarkers[1]->getParent();
  const engine::Node* second = b->hintMarkers[2]->getParent();
  const std::optional<CardCell> firstCell = keyboard::cellOfCard(*b, first);
  const std::optional<CardCell> secondCell = keyboard::cellOfCard(*b, second);
  ASSERT_TRUE(firstCell && secondCell);
  // Lines and focus come from one read. Calling said() first and then asking for the state again
  // would work for the focus, but the lines can be had only once.
  const Json now = state();
  // The hint costs all of the 100 coins the player starts with, which is why the line ends with 0.
  EXPECT_EQ(now["announcements"].strings(),
            std::vector<std::string>{"Hint: " + spokenFace(first) + ", " +
                                     keyboard::placeOfCard(*b, *firstCell) + ", and " + spokenFace(second) +
                                     ", " + keyboard::placeOfCard(*b, *secondCell) + ". 0 coins left"})
      << "one line: both cards and where they lie, then the cost";
  const Json& focus = now["focus"]["card"];
  ASSERT_EQ(focus.size(), 3u) << "the focus is on a card";
  EXPECT_EQ((CardCell{focus[0].asInt(), focus[1].asInt(), focus[2].asInt()}), *firstCell)
      << "the focus moved to the hint's first card";

  press("l");
  EXPECT_EQ(said(),
            std::vector<std::string>{spokenFace(first) + ", free, " + keyboard::placeOfCard(*b, *firstCell)})
      << "L says the focused card's line with where it lies";
  // No Tab comes before this Return: it picks the right card only because the hint itself moved
  // the focus there.
  press("return");
  EXPECT_EQ(said(), std::vector<std::string>{"Picked " + spokenFace(first)})
      << "Return picks the hinted card";
}

TEST_F(KeyboardLinesTest, ISaysTheTilesLeftTheClockAndTheCoinsAndLSaysAButtonsLine) {
  said();
  press("i");
  EXPECT_EQ(said(), std::vector<std::string>{"100 coins"}) << "the title screen";
  press("l");
  EXPECT_EQ(said(), std::vector<std::string>{"Play, button"});
  toLevelSelect();
  said();
  press("i");
  EXPECT_EQ(said(), std::vector<std::string>{"Page 1 of 17, arcade mode. 100 coins"});

  openLevel(1, false);
  advance(1.5);
  said();
  press("i");
  EXPECT_EQ(said(), std::vector<std::string>{"Level 1, arcade mode. 140 tiles left. 100 coins"})
      << "arcade mode has no clock";

  openLevel(2, true);
  // The count is taken from the board, so the expected lines hold whatever number of tiles level 2
  // is dealt.
  const int tiles = board()->cardsLeft;
  // 61.5 seconds are said as 1 minute 1 second: the part of a second is dropped. The half keeps
  // the reading away from the moment the clock turns to the next second.
  advance(61.5);
  said();
  press("i");
  EXPECT_EQ(said(), std::vector<std::string>{"Level 2, timer mode. " + std::to_string(tiles) +
                                             " tiles left. Time 1 minute 1 second. 100 coins"})
      << "the clock as the heads-up display shows it (" << clock() << ")";
  // No time is advanced after P, so the line over the popup must match the one before it, clock
  // included.
  press("p");
  said();
  press("i");
  EXPECT_EQ(said(), std::vector<std::string>{"Level 2, timer mode. " + std::to_string(tiles) +
                                             " tiles left. Time 1 minute 1 second. 100 coins"})
      << "over the pause popup, the board it pauses";
}

TEST_F(KeyboardLinesTest, TheHelpSaysTheKeysWhenItOpensWhileTheKeyboardIsInUse) {
  // The first board's help opens by itself; nothing has been pressed yet.
  openLevel(1, false, false);
  advance(1.0);
  ASSERT_NE(popup<HintPopup>(), nullptr);
  std::vector<std::string> lines = said();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("How to play. Tap two free tiles", 0), 0u) << lines.back();
  // No key has been pressed up to here. The Return that closes this help is the first, and after
  // it the F1 help does add the keys.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), keyboard::keysLine()), 0)
      << "a player who touches is not told the keys";

  press("return");
  advance(1.0);
  ASSERT_EQ(popup<HintPopup>(), nullptr);
  said();
  press("f1");
  advance(0.2);
  lines = said();
  // The help text and the keys are two separate lines, and their order counts: the first ends with
  // the focused Close button, the second is the keys line alone.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("How to play. ", 0), 0u) << "the help's own words first: " << lines[0];
  // ". Close, button" is 15 characters long, so this compares the end of the line. The size check
  // above keeps lines[0] valid.
  EXPECT_EQ(lines[0].substr(lines[0].size() - 15), ". Close, button");
  EXPECT_EQ(lines[1], keyboard::keysLine());
  for (const char* key : {"arrows", "Tab", "Return", "Space", "H hint", "S shuffle", "P pause", "F1 help",
                          "L ", "I ", "Escape"}) {
    EXPECT_NE(lines[1].find(key), std::string::npos) << "the keys line names " << key;
  }
}

TEST_F(KeyboardLinesTest, TheCoinPopupsVideoSaysWhenNoneIsReadyWhenItStartsAndHowItEnded) {
  openLevel(1, false);
  advance(1.5);
  // The first hint spends all the coins and the second cannot be paid for, which is what brings up
  // the coin popup.
  press("h");  // 100 coins buy the hint
  advance(0.5);
  press("h");  // with none left, the coin popup opens
  ASSERT_NE(popup<CoinScene>(), nullptr);
  said();
  ASSERT_EQ(run("video none"), "ok");
  advance(0.7);
  // Return reaches the video button without any Tab, so the popup must open with the focus on it.
  press("return");
  advance(0.1);
  EXPECT_EQ(said(), std::vector<std::string>{"No video to show now. Try again later"});

  struct Ending {
    const char* result;
    const char* line;
  };
  // Read after the try without a video and before the first one that plays, as the base for
  // working out what that one pays.
  int coins = NativeInterface::GetCoins();
  ASSERT_EQ(run("video ready"), "ok");
  // The popup stays open through all three endings, so each round presses the same button again
  // and starts from the coins the last one left.
  for (const Ending& ending : {Ending{"completed", "Video watched"}, Ending{"skipped", "Video skipped"},
                               Ending{"error", "The video stopped"}}) {
    SCOPED_TRACE(ending.result);
    advance(0.7);  // the video button's press pulse
    said();
    press("return");
    advance(0.1);
    EXPECT_EQ(said(), std::vector<std::string>{"The video is playing"});
    ASSERT_EQ(run(std::string("video finish ") + ending.result), "ok");
    advance(0.1);
    // The payment is the difference between two readings, so no amount is fixed here. Going from
    // 20 to 70 coins, for instance, would have to be said as 50 earned and 70 in all. The new
    // total then becomes the base for the next ending.
    const int paid = NativeInterface::GetCoins() - coins;
    coins = NativeInterface::GetCoins();
    EXPECT_EQ(said(),
              std::vector<std::string>{std::string(ending.line) + ". You earned " + std::to_string(paid) +
                                       " coins, " + std::to_string(coins) + " in all"})
        << "how it ended, with what it paid";
  }
}

}  // namespace
