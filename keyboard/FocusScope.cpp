/*
 * Takes a snapshot of what the keyboard can focus in the running game. currentFocusScope finds the
 * screen and its popups, picks the owner in front and hands it to one of the describe functions,
 * which fills in the title, the elements in Tab order and the starting index. Buttons come from
 * the owner's own list of named members, while cards come from the board's grid and the reach
 * worked out for each cell. A scope holds plain pointers into the live scene, so it is good only
 * while those nodes exist. Focus is carried from one snapshot to the next by FocusTarget, which
 * has no pointers in it.
 */
#include "keyboard/FocusScope.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/CardFaces.hpp"
#include "board/LevelLayout.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "keyboard/CardReach.hpp"
#include "keyboard/FocusGeometry.hpp"
#include "screens/CoinScene.hpp"
#include "screens/GameOverScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/PauseScene.hpp"
#include "toolkit/NamedMembers.hpp"
#include "toolkit/ScreenLayers.hpp"
#include "toolkit/WorldBox.hpp"

namespace keyboard {
namespace {

const char* onOff(bool on) {
  return on ? "on" : "off";
}

// A member a player can use: its name in the screen's own list of members and what a screen
// reader says for it.
struct Spoken {
  // Has to equal the member's name in namedMembers(): a name that matches nothing is skipped
  // without a word. It also becomes the target's button name, which KeyboardPlay looks up.
  const char* name;
  std::string label;
};

// The owner's usable members in Tab order, found by name among the members it names itself;
// hidden ones, those faded out to nothing and those wholly off the surface are left out.
void addButtons(FocusScope& scope, std::initializer_list<Spoken> spoken) {
  // An owner that does not name its members gets no buttons.
  const auto* named = dynamic_cast<const NamedMembers*>(scope.owner);
  if (named == nullptr) {
    return;
  }
  const std::vector<NamedMember> members = named->namedMembers();
  // Walking the spoken list rather than the members makes the caller's order the Tab order.
  for (const Spoken& button : spoken) {
    const auto member = std::find_if(members.begin(), members.end(), [&button](const NamedMember& m) {
      return std::string_view(m.name) == button.name;
    });
    if (member == members.end() || member->node == nullptr || !member->node->isVisible() ||
        member->node->getOpacity() == 0 ||
        !hasArea(clippedTo(toolkit::worldBoxOf(*member->node), surfaceBox()))) {
      continue;
    }
    FocusElement element;
    element.target.kind = FocusTarget::Kind::Button;
    element.target.button = button.name;
    // Popups share member names (pause and level complete both have a retryButton), so the owner's
    // class name keeps their targets from comparing equal.
    element.target.owner = scope.owner->getDescription();
    element.node = member->node;
    // The whole box, even when part of the button is off the surface: the ring frames all of it,
    // and KeyboardPlay::touchPointFor clips it before choosing a point.
    element.box = toolkit::worldBoxOf(*member->node);
    element.label = button.label + ", button";
    scope.elements.push_back(std::move(element));
  }
}

// The on and off words are read as the scope is built, so a kept scope can speak an old setting.
// The member names and the spoken words cross here: soundButton speaks for IsBgMusic as music,
// musicButton for isEffectOn as sound effects.
void describeTitle(FocusScope& scope) {
  scope.title = "Velmora, title screen";
  addButtons(scope, {{"playButton", "Play"},
                     {"soundButton", std::string("Music, ") + onOff(IsBgMusic)},
                     {"musicButton", std::string("Sound effects, ") + onOff(isEffectOn)},
                     {"rateButton", "Rate the game"},
                     {"moreButton", "More games"}});
  // Stays -1 when the play button was left out; unlike the other screens, this one does not fall
  // back to the first element.
  scope.initial = scope.indexOfButton("playButton");
}

// The level select's elements follow the screen, top to bottom and left to right. The levels of
// the page shown are listed wherever its slide has them: they are where the page comes to rest.
void describeLevelSelect(FocusScope& scope, LevelScreen& levels) {
  scope.levels = &levels;
  // Clamped so that the title and the level numbers below stay on a real page.
  const int page = std::clamp(CureentPageLavelScene2, 1, kLevelPageCount);
  scope.title = "Level select, page " + std::to_string(page) + " of " + std::to_string(kLevelPageCount) +
                ", " + (IsTimerMode ? "timer" : "arcade") + " mode, " +
                std::to_string(NativeInterface::GetCoins()) + " coins";
  // Levels count from 1: page 1 begins at level 1, page 2 at kLevelsPerPage + 1.
  for (int n = (page - 1) * kLevelsPerPage + 1; n <= page * kLevelsPerPage && n < 100; ++n) {
    if (levels.levelButtons[n] == nullptr) {
      continue;
    }
    FocusElement element;
    element.target.kind = FocusTarget::Kind::Button;
    // Every level button shares this name, so the level number is what tells their targets apart.
    element.target.button = "levelButton";
    element.target.level = n;
    element.target.owner = levels.getDescription();
    element.node = levels.levelButtons[n];
    element.box = toolkit::worldBoxOf(*levels.levelButtons[n]);
    element.label = levelButtonLabel(n);
    scope.elements.push_back(std::move(element));
  }
  addButtons(scope, {{"prevPageButton", "Previous page"},
                     {"nextPageButton", "Next page"},
                     {"arcadeButton", IsTimerMode ? "Arcade mode" : "Arcade mode, selected"},
                     {"timerButton", IsTimerMode ? "Timer mode, selected" : "Timer mode"},
                     {"homeButton", "Home"}});
  // The boxes are copied out first because the elements are moved one by one as the order is
  // followed.
  std::vector<engine::Rect> boxes;
  boxes.reserve(scope.elements.size());
  for (const FocusElement& element : scope.elements) {
    boxes.push_back(element.box);
  }
  std::vector<FocusElement> ordered;
  ordered.reserve(scope.elements.size());
  // The order has to name each index exactly once: a missing one would drop its element, and a
  // repeated one would list an element already moved from.
  for (const int i : readingOrder(boxes)) {
    ordered.push_back(std::move(scope.elements[static_cast<size_t>(i)]));
  }
  scope.elements = std::move(ordered);
  // The current level when it is on the page, else the page's first level.
  for (size_t i = 0; i < scope.elements.size(); ++i) {
    const int level = scope.elements[i].target.level;
    // Runs after the sort, since initial is an index into the final order. On a page with levels
    // 1, 2 and 3 in that order and WhichLevel 3, level 1 is taken first as the fallback, level 2
    // changes nothing and level 3 replaces it.
    if (level > 0 && (scope.initial < 0 || level == WhichLevel)) {
      scope.initial = static_cast<int>(i);
    }
    if (level > 0 && level == WhichLevel) {
      break;
    }
  }
  // No level button is listed, so the first element of whatever kind starts.
  if (scope.initial < 0 && !scope.elements.empty()) {
    scope.initial = 0;
  }
}

// Works in three steps: collect the cards, build the buttons for their boxes, then list the
// reachable cards with the buttons behind them. The reaches need the button boxes, which is why
// the buttons are built before the cards they follow.
void describeBoard(FocusScope& scope, PlayAreaScene& board, ReachMemo* memo) {
  scope.board = &board;
  scope.title = "Level " + std::to_string(WhichLevel) + (IsTimerMode ? ", timer mode" : "") + ". " +
                std::to_string(board.cardsLeft) + " tiles";
  struct Placed {
    CardCell cell;
    engine::Sprite* card;
  };
  std::vector<Placed> cards;
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (board.cardGrid[layer][row][column] != 0 && board.cardSprites[layer][row][column] != nullptr) {
          cards.push_back({{layer, row, column}, board.cardSprites[layer][row][column]});
        }
      }
    }
  }
  // The same test as KeyboardPlay::outcomeOf, so the label and the line spoken after a press agree
  // on when shuffle is ready.
  const bool shuffleReady =
      board.shuffleButton != nullptr && board.shuffleButton->getOpacity() > PlayAreaScene::kShuffleReadyAbove;
  // The buttons are listed after the cards, but a card's touch point keeps off them.
  addButtons(scope, {{"shuffleButton", shuffleReady ? "Shuffle" : "Shuffle, cooling down"},
                     {"hintButton", "Hint"},
                     {"helpButton", "Help"},
                     {"menuButton", "Levels"},
                     {"pauseButton", "Pause"}});
  // Set aside so that the cards are numbered from 0 in scope.elements.
  std::vector<FocusElement> buttons = std::move(scope.elements);
  scope.elements.clear();
  std::vector<engine::Rect> buttonBoxes;
  for (const FocusElement& button : buttons) {
    buttonBoxes.push_back(button.box);
  }
  // Used when the caller keeps no memo; declared out here so that it lives as long as `reaches` is
  // read.
  ReachMemo local;
  const std::vector<CardReach>& reaches =
      (memo != nullptr ? *memo : local).of(board, surfaceBox(), buttonBoxes);
  // Reading order: rows from the top, columns from the left, the top-most card of a cell first.
  std::stable_sort(cards.begin(), cards.end(), [](const Placed& a, const Placed& b) {
    if (a.cell.row != b.cell.row) {
      return a.cell.row < b.cell.row;
    }
    if (a.cell.column != b.cell.column) {
      return a.cell.column < b.cell.column;
    }
    // For example layer 2 at row 0, column 3 comes before layer 0 of the same cell, and both come
    // before any card of row 1.
    return a.cell.layer > b.cell.layer;
  });
  for (const Placed& placed : cards) {
    // The reaches are looked up by cell, so sorting the cards does not disturb the match.
    const CardReach& reach =
        reaches[static_cast<size_t>(cellIndex(placed.cell.layer, placed.cell.row, placed.cell.column))];
    // Such a card still counts in the title's tiles, so the list can be shorter than the number
    // spoken.
    if (!reach.reachable) {
      continue;
    }
    // The label is left empty on purpose: labelOf reads a card's face and state when asked.
    FocusElement element;
    element.touchPoint = reach.touchPoint;
    element.target.kind = FocusTarget::Kind::Card;
    element.target.cell = placed.cell;
    element.node = placed.card;
    element.box = toolkit::worldBoxOf(*placed.card);
    element.layer = placed.cell.layer;
    // Opacity is the mark of a free card here, as in cardLabel; a picked card is passed over as a
    // starting place.
    const bool free = board.cardPicked[placed.cell.layer][placed.cell.row][placed.cell.column] == 0 &&
                      placed.card->getOpacity() == PlayAreaScene::kFreeOpacity;
    // The first free card in reading order is the top-left one.
    if (scope.initial < 0 && free) {
      // The index this card gets from the push_back below.
      scope.initial = static_cast<int>(scope.elements.size());
    }
    scope.elements.push_back(std::move(element));
  }
  // Appending leaves the index in initial valid.
  std::move(buttons.begin(), buttons.end(), std::back_inserter(scope.elements));
  // With no free card, focus starts on the first reachable card, or on a button if there is none.
  if (scope.initial < 0 && !scope.elements.empty()) {
    scope.initial = 0;
  }
}

// A popup of another type gets no title and no elements, and initial stays -1.
void describePopup(FocusScope& scope, engine::Layer& popup) {
  // The titles and labels are the words the popups' pictures show.
  if (dynamic_cast<PauseScene*>(&popup) != nullptr) {
    scope.title = "Paused. Take a breath. Your tiles will wait";
    addButtons(scope, {{"resumeButton", "Resume"}, {"retryButton", "Restart"}});
  } else if (dynamic_cast<GameOverScene*>(&popup) != nullptr) {
    scope.title = "Level complete";
    addButtons(scope, {{"nextLevelButton", "Next level"},
                       {"levelsButton", "Levels"},
                       {"retryButton", "Replay"},
                       {"shareButton", "Share"}});
  } else if (dynamic_cast<HintPopup*>(&popup) != nullptr) {
    scope.title =
        "How to play. Tap two free tiles with the same face to take them away. A tile is free when nothing "
        "lies "
        "on it and its left or right side is open. Any two flowers match each other, and so do any two "
        "seasons. "
        "Shuffle deals the tiles again, then rests for 30 seconds. A board with no moves left is re-dealt by "
        "itself. Stuck? A hint shows you a pair for 100 coins. In timer mode, the faster you clear the "
        "board, "
        "the more you earn: up to 500 coins (arcade mode pays 300)";
    addButtons(scope, {{"closeButton", "Close"}});
  } else if (dynamic_cast<CoinScene*>(&popup) != nullptr) {
    // It opens when a hint is asked for with too few coins.
    const int coins = NativeInterface::GetCoins();
    // The comparison is strict: a player with exactly kHintCost coins hears only the offer.
    scope.title = (coins < PlayAreaScene::kHintCost
                       ? "Not enough coins: a hint costs " + std::to_string(PlayAreaScene::kHintCost) +
                             ", you have " + std::to_string(coins) + ". "
                       : std::string()) +
                  "Free coins. Watch a short video to earn 20 coins";
    addButtons(scope, {{"videoButton", "Watch the video"}, {"closeButton", "Close"}});
  }
  // When the first button named above is not usable, the next usable one starts instead.
  scope.initial = scope.elements.empty() ? -1 : 0;
}

}  // namespace

// Needs no button or scene, so KeyboardPlay::turnPage can use it for a level of the page it has
// just turned to. A level without a layout is spoken as having 0 tiles.
std::string levelButtonLabel(int level) {
  int tiles = 0;
  if (const LevelLayout* layout = levelLayout(level); layout != nullptr) {
    for (const std::int8_t cell : *layout) {
      tiles += cell != 0 ? 1 : 0;
    }
  }
  return "Level " + std::to_string(level) + ", " + std::to_string(tiles) + " tiles, button";
}

// Compares every field of the target, so an element is found again in a rebuilt scope even if its
// node is a new one.
int FocusScope::indexOf(const FocusTarget& target) const {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].target == target) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// An index out of range, such as the -1 for no focus, gives an empty string. A card is read from
// the board at the time of the call, so even a kept scope tells its present state.
std::string FocusScope::labelOf(int index) const {
  if (index < 0 || index >= static_cast<int>(elements.size())) {
    return {};
  }
  const FocusElement& element = elements[static_cast<size_t>(index)];
  return element.target.kind == FocusTarget::Kind::Card && board != nullptr
             ? cardLabel(*board, element.target.cell)
             : element.label;
}

// Ignores owner and level, so for levelButton it would give the first level listed.
int FocusScope::indexOfButton(const std::string& name) const {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].target.kind == FocusTarget::Kind::Button && elements[i].target.button == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Works from the screen and popups stored in the scope, so on a kept scope it can differ from
// `owner` once a popup starts to close. That difference tells that the scope is out of date.
engine::Layer* FocusScope::ownerNow() const {
  return toolkit::frontOwner(screen, popups);
}

// Without a director the box is a default Size at the origin.
engine::Rect surfaceBox() {
  const engine::Director* director = engine::Director::peekInstance();
  return {{0.0f, 0.0f}, director != nullptr ? director->getWinSize() : engine::Size{}};
}

// The cell has to lie within the board, as it is not checked. Picked is tested before opacity, so
// a picked card is never called free or blocked; a cell whose sprite has gone gives an empty
// string.
std::string cardLabel(const PlayAreaScene& board, const CardCell& cell) {
  const engine::Sprite* card = board.cardSprites[cell.layer][cell.row][cell.column];
  if (card == nullptr) {
    return {};
  }
  const char* state = board.cardPicked[cell.layer][cell.row][cell.column] != 0 ? "picked"
                      : card->getOpacity() == PlayAreaScene::kFreeOpacity      ? "free"
                                                                               : "blocked";
  return spokenNameOfFace(faceOfCard(*card)) + ", " + state;
}

FocusScope currentFocusScope(ReachMemo* reaches) {
  FocusScope scope;
  scope.screen = toolkit::runningScreen();
  if (scope.screen == nullptr) {
    return scope;
  }
  scope.popups = toolkit::popupsOf(scope.screen);
  // ownerNow reads screen and popups, so both have to be filled in first.
  scope.owner = scope.ownerNow();
  if (scope.owner != scope.screen) {
    describePopup(scope, *scope.owner);
  } else if (dynamic_cast<MainScreen*>(scope.owner) != nullptr) {
    describeTitle(scope);
  } else if (auto* levels = dynamic_cast<LevelScreen*>(scope.owner)) {
    describeLevelSelect(scope, *levels);
  } else if (auto* board = dynamic_cast<PlayAreaScene*>(scope.owner)) {
    describeBoard(scope, *board, reaches);
  }
  return scope;
}

}  // namespace keyboard
