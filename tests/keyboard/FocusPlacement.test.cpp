// Where the focus goes when the game changes under it: a taken card gives way to the nearest one,
// a closed popup gives the focus back, P closes the pause popup it opened, and the level select
// follows the screen and starts on the level played last.
#include <cmath>
#include <string>
#include <vector>

#include "app/PlayerState.hpp"
#include "keyboard/FocusScope.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/PauseScene.hpp"
#include "tests/support/GameFixture.hpp"

namespace {

using testing_support::Json;

class FocusPlacementTest : public GameFixture {
 protected:
  void press(const std::string& key) { ASSERT_EQ(run("key " + key), "ok"); }

  // The focused card's cell, or (-1, -1, -1) when the focus is not on a card.
  CardCell focusedCard() {
    const Json now = state();
    const Json& cell = now["focus"]["card"];
    return cell.size() == 3 ? CardCell{cell[0].asInt(), cell[1].asInt(), cell[2].asInt()}
                            : CardCell{-1, -1, -1};
  }
  // What the focus rests on, as the state says it ("card L,R,C" or "button NAME [LEVEL]").
  std::string focusName() {
    const Json now = state();
    const Json& focus = now["focus"];
    if (focus["card"].size() == 3) {
      return "card " + std::to_string(focus["card"][0].asInt()) + "," +
             std::to_string(focus["card"][1].asInt()) + "," + std::to_string(focus["card"][2].asInt());
    }
    const std::string name = focus["button"].asString();
    return name == "levelButton" ? "level " + std::to_string(focus["level"].asInt()) : name;
  }

  static engine::Vec2 centreOf(const engine::Rect& box) {
    return {box.minX() + box.size.width / 2.0f, box.minY() + box.size.height / 2.0f};
  }
};

TEST_F(FocusPlacementTest, AfterAMatchTheFocusGoesToTheNearestCardLeft) {
  openLevel(1, false);
  advance(1.5);
  press("tab");
  // Two free cards of one class that the keys can reach, the second far from the first card.
  const keyboard::FocusScope scope = keyboard::currentFocusScope();
  const keyboard::FocusElement* first = nullptr;
  const keyboard::FocusElement* second = nullptr;
  for (const keyboard::FocusElement& a : scope.elements) {
    for (const keyboard::FocusElement& b : scope.elements) {
      if (&a != &b && a.target.kind == keyboard::FocusTarget::Kind::Card &&
          b.target.kind == keyboard::FocusTarget::Kind::Card && a.touchPoint && b.touchPoint &&
          a.node->getOpacity() == PlayAreaScene::kFreeOpacity &&
          b.node->getOpacity() == PlayAreaScene::kFreeOpacity && a.node->getTag() == b.node->getTag() &&
          scope.indexOf(a.target) != scope.initial && scope.indexOf(b.target) > scope.indexOf(a.target) + 8) {
        first = &a;
        second = &b;
        break;
      }
    }
    if (first != nullptr) {
      break;
    }
  }
  ASSERT_NE(first, nullptr) << "level 1 starts with a matching pair apart from each other";
  const engine::Vec2 where = centreOf(second->box);
  for (const keyboard::FocusElement* card : {first, second}) {
    for (int i = 0; i < 300 && focusedCard() != card->target.cell; ++i) {
      press("tab");
    }
    ASSERT_EQ(focusedCard(), card->target.cell);
    press("return");
  }
  ASSERT_EQ(board()->cardGrid[second->target.cell.layer][second->target.cell.row][second->target.cell.column],
            0)
      << "the pair was taken";
  advance(0.5);

  const CardCell now = focusedCard();
  ASSERT_NE(now.layer, -1) << "the focus stays on a card";
  const keyboard::FocusScope after = keyboard::currentFocusScope();
  float nearest = 1e9f;
  float focused = -1.0f;
  for (const keyboard::FocusElement& element : after.elements) {
    if (element.target.kind != keyboard::FocusTarget::Kind::Card) {
      continue;
    }
    const engine::Vec2 at = centreOf(element.box);
    const float distance = std::hypot(at.x - where.x, at.y - where.y);
    nearest = std::min(nearest, distance);
    if (element.target.cell == now) {
      focused = distance;
    }
  }
  ASSERT_GE(focused, 0.0f) << "the focused card is one the keys may focus";
  EXPECT_LE(focused, nearest + 0.5f) << "the focus went to the card nearest the taken one";
  EXPECT_NE(after.elements[static_cast<size_t>(after.initial)].target.cell, now)
      << "not back to the board's first card";
}

TEST_F(FocusPlacementTest, AClosedPopupGivesTheFocusBackAndPClosesThePausePopup) {
  openLevel(1, false);
  advance(1.5);
  for (int i = 0; i < 7; ++i) {
    press("tab");
  }
  const std::string before = focusName();
  ASSERT_EQ(before.rfind("card ", 0), 0u);

  struct Case {
    const char* name;
    const char* open;
    const char* close;
  };
  for (const Case& c :
       {Case{"pause, closed by P", "p", "p"}, Case{"pause, closed by its resume button", "p", "return"},
        Case{"help, closed by its close button", "f1", "return"}}) {
    SCOPED_TRACE(c.name);
    press(c.open);
    advance(0.5);
    ASSERT_EQ(state()["popups"].size(), 1u) << "the popup opened";
    ASSERT_EQ(focusName().rfind("card ", 0), std::string::npos) << "the popup has the focus";
    press(c.close);
    advance(1.0);
    EXPECT_EQ(state()["popups"].size(), 0u) << "the popup closed";
    EXPECT_EQ(focusName(), before) << "the focus is back where it was";
  }

  // Escape stays the back key: on a board and its popups it does nothing, the pause popup stays.
  press("p");
  advance(0.5);
  press("escape");
  advance(1.0);
  EXPECT_NE(popup<PauseScene>(), nullptr) << "Escape does not close the pause popup";
}

TEST_F(FocusPlacementTest, TheLevelSelectFollowsTheScreenAndStartsOnTheLevelPlayedLast) {
  advance(1.0);
  ASSERT_NE(screenAs<MainScreen>(), nullptr);
  press("return");
  advance(1.6);
  ASSERT_NE(screenAs<LevelScreen>(), nullptr);
  // Page 1 (no previous page): the mode buttons and home along the top, the levels in two rows
  // with the page arrow between them.
  std::vector<std::string> order = {focusName()};
  for (int i = 0; i < 8; ++i) {
    press("tab");
    order.push_back(focusName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"level 1", "level 2", "nextPageButton", "level 3", "level 4",
                                             "arcadeButton", "homeButton", "timerButton", "level 1"}));

  // Level 6, on page 2, played and left by its menu button.
  press("right");
  press("right");
  advance(0.6);
  press("right");
  ASSERT_EQ(focusName(), "level 6");
  press("return");
  advance(1.0);
  ASSERT_NE(board(), nullptr);
  advance(1.0);
  ASSERT_NE(popup<HintPopup>(), nullptr) << "the run's first board shows the help";
  press("return");
  advance(1.0);
  tapNode(board()->menuButton);
  advance(1.5);
  ASSERT_NE(screenAs<LevelScreen>(), nullptr);
  EXPECT_EQ(focusName(), "level 6");

  // Home and back: the title sets the current level to 1, but page 2 still shows level 6.
  press("escape");
  advance(1.5);
  ASSERT_NE(screenAs<MainScreen>(), nullptr);
  ASSERT_EQ(WhichLevel, 1);
  press("return");
  advance(1.6);
  ASSERT_NE(screenAs<LevelScreen>(), nullptr);
  ASSERT_EQ(CureentPageLavelScene2, 2);
  EXPECT_EQ(focusName(), "level 6") << "the level played last, on the page shown";
}

}  // namespace
