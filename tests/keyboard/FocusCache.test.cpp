// The kept focus scope against one built afresh after everything that changes what the focus can
// rest on or what it says: a kept scope that missed a change would leave the focus on a card that
// has gone, start a popup on the wrong button or read out an old label.
#include "keyboard/FocusCache.hpp"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayerState.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/GLView.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/PauseScene.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

// Everything a scope lists and says, one line an element; the boxes are left out, since a kept
// scope's boxes are those of its build by design (the focus takes its box from the node).
std::string said(const keyboard::FocusScope& scope) {
  std::ostringstream out;
  out << "owner " << scope.owner << (scope.owner != nullptr ? " " + scope.owner->getDescription() : "")
      << "\nscreen " << scope.screen << " board " << scope.board << " levels " << scope.levels << "\ntitle "
      << scope.title << "\ninitial " << scope.initial << "\n";
  for (size_t i = 0; i < scope.elements.size(); ++i) {
    const keyboard::FocusElement& element = scope.elements[i];
    const keyboard::FocusTarget& target = element.target;
    out << (target.kind == keyboard::FocusTarget::Kind::Card ? "card " : "button ") << target.cell.layer
        << "," << target.cell.row << "," << target.cell.column << " " << target.button << " " << target.level
        << " " << target.owner << " node " << element.node << " layer " << element.layer << ": "
        << scope.labelOf(static_cast<int>(i)) << "\n";
  }
  return out.str();
}

// The first line where `kept` and `fresh` differ, both ways.
std::string firstDifference(const std::string& kept, const std::string& fresh) {
  std::istringstream a(kept);
  std::istringstream b(fresh);
  std::string lineA;
  std::string lineB;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) {
      return "no difference";
    }
    if (!moreA || !moreB || lineA != lineB) {
      return "kept \"" + (moreA ? lineA : "(end)") + "\", fresh \"" + (moreB ? lineB : "(end)") + "\"";
    }
  }
}

// The cases below are plain functions of the fixture, so what they use is public here.
class FocusCacheTest : public GameFixture {
 public:
  using GameFixture::advance;
  using GameFixture::board;
  using GameFixture::openLevel;
  using GameFixture::popup;
  using GameFixture::run;
  using GameFixture::screenAs;
  using GameFixture::tapNode;

  // Where a case starts, each screen settled.
  void goToBoard() {
    openLevel(1, false);
    advance(1.0);
  }
  void goToLevelSelect() {
    goToBoard();
    tapNode(board()->menuButton);
    advance(1.0);
    ASSERT_NE(screenAs<LevelScreen>(), nullptr);
  }
  void goToTitle() {
    advance(1.0);
    ASSERT_NE(screenAs<MainScreen>(), nullptr) << "a launch starts on the title";
  }

  // The element the focus starts on (a free card on a board).
  const keyboard::FocusElement& initialElement() {
    const keyboard::FocusScope& scope = cache.fresh();
    EXPECT_GE(scope.initial, 0);
    return scope.elements[static_cast<size_t>(scope.initial)];
  }
  // Taps two free cards of one match class (a match) or of two (a mismatch), each at its centre,
  // where no other card lies over it.
  void tapPair(bool matching) {
    const PlayAreaScene* b = board();
    std::vector<const engine::Sprite*> free;
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          const engine::Sprite* card = b->cardSprites[layer][row][column];
          if (card != nullptr && b->cardGrid[layer][row][column] != 0 &&
              card->getOpacity() == PlayAreaScene::kFreeOpacity && alone(*b, card)) {
            free.push_back(card);
          }
        }
      }
    }
    for (const engine::Sprite* first : free) {
      for (const engine::Sprite* second : free) {
        if (first != second && (first->getTag() == second->getTag()) == matching) {
          const int left = b->cardsLeft;
          tapNode(first);
          tapNode(second);
          ASSERT_EQ(board()->cardsLeft, matching ? left - 2 : left) << "the taps took the pair they aimed at";
          ASSERT_EQ(board()->touchLocked, true) << "a pair locks the board for a while";
          return;
        }
      }
    }
    FAIL() << "level 1 has such a pair at its start";
  }
  // No other card's box holds the card's centre.
  static bool alone(const PlayAreaScene& b, const engine::Sprite* card) {
    const engine::Rect box = card->getBoundingBox();
    const engine::Vec2 centre{box.minX() + box.size.width / 2.0f, box.minY() + box.size.height / 2.0f};
    for (int layer = 0; layer < kBoardLayers; ++layer) {
      for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
          const engine::Sprite* other = b.cardSprites[layer][row][column];
          if (other != nullptr && other != card && b.cardGrid[layer][row][column] != 0 &&
              other->getBoundingBox().containsPoint(centre)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  keyboard::FocusCache cache;
};

// What a change does to the focus list, so that each case is seen to test what it means to.
enum class Effect {
  Alters,  // the list or what it says is not what it was
  Holds,   // the game changed around the list, which says what it said
  Keeps,   // nothing the list depends on changed, so the kept scope serves
};

struct Change {
  const char* what;
  void (*start)(FocusCacheTest&);
  void (*change)(FocusCacheTest&);
  Effect effect;
};

const Change kChanges[] = {
    {"a pick", [](FocusCacheTest& t) { t.goToBoard(); },
     [](FocusCacheTest& t) { t.tapNode(t.initialElement().node); }, Effect::Alters},
    {"a hint undoing a pick",
     [](FocusCacheTest& t) {
       t.goToBoard();
       t.tapNode(t.initialElement().node);
     },
     [](FocusCacheTest& t) { ASSERT_EQ(t.run("key h"), "ok"); }, Effect::Alters},
    {"a pair taken", [](FocusCacheTest& t) { t.goToBoard(); }, [](FocusCacheTest& t) { t.tapPair(true); },
     Effect::Alters},
    {"the cards of a pair gone at the end of their shrinking",
     [](FocusCacheTest& t) {
       t.goToBoard();
       t.tapPair(true);
     },
     [](FocusCacheTest& t) { t.advance(1.2); }, Effect::Holds},
    {"a mismatch (the picks come and go with the second tap)", [](FocusCacheTest& t) { t.goToBoard(); },
     [](FocusCacheTest& t) { t.tapPair(false); }, Effect::Holds},
    {"a shuffle", [](FocusCacheTest& t) { t.goToBoard(); },
     [](FocusCacheTest& t) { t.tapNode(t.board()->shuffleButton); }, Effect::Alters},
    {"the shuffle ready again",
     [](FocusCacheTest& t) {
       t.goToBoard();
       t.tapNode(t.board()->shuffleButton);
     },
     [](FocusCacheTest& t) { t.advance(31.0); }, Effect::Alters},
    {"a new level", [](FocusCacheTest& t) { t.goToBoard(); }, [](FocusCacheTest& t) { t.openLevel(2, true); },
     Effect::Alters},
    {"the pause popup opening", [](FocusCacheTest& t) { t.goToBoard(); },
     [](FocusCacheTest& t) { t.tapNode(t.board()->pauseButton); }, Effect::Alters},
    {"the pause popup starting to close",
     [](FocusCacheTest& t) {
       t.goToBoard();
       t.tapNode(t.board()->pauseButton);
       t.advance(0.5);
     },
     [](FocusCacheTest& t) {
       t.tapNode(t.popup<PauseScene>()->resumeButton);
       ASSERT_NE(t.popup<PauseScene>(), nullptr) << "the popup is still there while it closes";
     },
     Effect::Alters},
    {"the help popup opening", [](FocusCacheTest& t) { t.goToBoard(); },
     [](FocusCacheTest& t) { t.tapNode(t.board()->helpButton); }, Effect::Alters},
    {"the coin popup opening when a hint costs more than the coins",
     [](FocusCacheTest& t) {
       t.goToBoard();
       ASSERT_EQ(t.run("key h"), "ok");  // the first hint spends the 100 coins
       t.advance(0.5);
     },
     [](FocusCacheTest& t) { ASSERT_EQ(t.run("key h"), "ok"); }, Effect::Alters},
    {"a window resize", [](FocusCacheTest& t) { t.goToBoard(); },
     [](FocusCacheTest&) {
       engine::Director::getInstance()->getOpenGLView()->setFrameSize({1600.0f, 900.0f});
     },
     Effect::Keeps},
    {"a still board's clock ticking in timer mode",
     [](FocusCacheTest& t) {
       t.openLevel(3, true);
       t.advance(1.0);
     },
     [](FocusCacheTest& t) { t.advance(2.0); }, Effect::Keeps},
    {"the music switched off on the title", [](FocusCacheTest& t) { t.goToTitle(); },
     [](FocusCacheTest& t) { t.tapNode(t.screenAs<MainScreen>()->soundButton); }, Effect::Alters},
    {"the title left for the level select", [](FocusCacheTest& t) { t.goToTitle(); },
     [](FocusCacheTest& t) {
       t.tapNode(t.screenAs<MainScreen>()->playButton);
       t.advance(2.0);  // the title waits a second, then fades
     },
     Effect::Alters},
    {"a page of levels turned", [](FocusCacheTest& t) { t.goToLevelSelect(); },
     [](FocusCacheTest& t) {
       t.tapNode(t.screenAs<LevelScreen>()->nextPageButton);
       t.advance(1.0);
     },
     Effect::Alters},
    {"timer mode chosen on the level select", [](FocusCacheTest& t) { t.goToLevelSelect(); },
     [](FocusCacheTest& t) { t.tapNode(t.screenAs<LevelScreen>()->timerButton); }, Effect::Alters},
};

class FocusCacheChangeTest : public FocusCacheTest, public ::testing::WithParamInterface<Change> {};

TEST_P(FocusCacheChangeTest, TheKeptScopeSaysWhatAFreshOneSays) {
  const Change& c = GetParam();
  c.start(*this);
  const std::string before = said(cache.current());
  c.change(*this);
  const std::string now = said(keyboard::currentFocusScope());
  const std::string kept = said(cache.current());
  EXPECT_TRUE(kept == now) << "the kept scope missed " << c.what << ": " << firstDifference(kept, now);
  switch (c.effect) {
    case Effect::Alters:
      EXPECT_NE(now, before) << "the case should change what the focus lists or says";
      break;
    case Effect::Holds:
      EXPECT_EQ(now, before) << "the case should leave the list as it was";
      break;
    case Effect::Keeps:
      EXPECT_FALSE(cache.builtLast()) << c.what << " changes nothing the focus lists, so the scope is kept";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, FocusCacheChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
                           }
                           return name;
                         });

TEST_F(FocusCacheTest, ValuesTheTreeDoesNotShowAreComparedToo) {
  // The game changes these together with a picture or an opacity; set alone, they still count.
  goToTitle();
  cache.current();
  IsBgMusic = !IsBgMusic;
  std::string fresh = said(keyboard::currentFocusScope());
  std::string kept = said(cache.current());
  EXPECT_TRUE(kept == fresh) << "the music switch's label: " << firstDifference(kept, fresh);

  goToBoard();
  const keyboard::FocusScope& scope = cache.current();
  const CardCell first = scope.elements[static_cast<size_t>(scope.initial)].target.cell;
  board()->cardPicked[first.layer][first.row][first.column] = 1;
  fresh = said(keyboard::currentFocusScope());
  kept = said(cache.current());
  EXPECT_TRUE(kept == fresh) << "a picked card is not where the focus starts: "
                             << firstDifference(kept, fresh);
}

TEST_F(FocusCacheTest, AStillOrPulsingBoardKeepsItsScope) {
  goToBoard();
  cache.current();
  advance(2.0);
  cache.current();
  EXPECT_FALSE(cache.builtLast()) << "nothing changed on a still board";

  // A hint's highlights pulse for ever and the level select's buttons bounce: placement only.
  ASSERT_EQ(run("key h"), "ok");
  advance(0.1);
  cache.current();
  advance(2.0);
  const std::string kept = said(cache.current());
  EXPECT_FALSE(cache.builtLast()) << "the pulsing highlights move nothing the focus lists";
  const std::string fresh = said(keyboard::currentFocusScope());
  EXPECT_TRUE(kept == fresh) << firstDifference(kept, fresh);
}

}  // namespace
