#include "keyboard/KeyboardPlay.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/CardFaces.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "keyboard/FocusGeometry.hpp"
#include "keyboard/FocusRing.hpp"
#include "keyboard/FocusScope.hpp"
#include "keyboard/StatusLines.hpp"
#include "screens/CoinScene.hpp"
#include "screens/HintPopup.hpp"
#include "screens/LevelScreen.hpp"

namespace keyboard {
namespace {

constexpr int kLevelsPerPage = 4;
constexpr int kLastLevel = 68;

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.size.width / 2.0f, box.minY() + box.size.height / 2.0f};
}

std::vector<FocusBox> boxesOf(const FocusScope& scope) {
  std::vector<FocusBox> boxes;
  boxes.reserve(scope.elements.size());
  for (const FocusElement& element : scope.elements) {
    boxes.push_back({element.box, element.layer});
  }
  return boxes;
}

// The front-most coin popup over the screen, closing or not: a video it started may end meanwhile.
const CoinScene* coinPopupOf(const FocusScope& scope) {
  for (auto popup = scope.popups.rbegin(); popup != scope.popups.rend(); ++popup) {
    if (const auto* coins = dynamic_cast<const CoinScene*>(*popup)) {
      return coins;
    }
  }
  return nullptr;
}

bool isLevelButton(const FocusTarget& target) {
  return target.kind == FocusTarget::Kind::Button && target.level > 0;
}

// The card the board's touch would pick at `point`: it visits the top layer first, then the rows
// from the bottom and the columns from the left, and takes the first free card not yet picked.
const FocusElement* cardPickedAt(const FocusScope& scope, engine::Vec2 point) {
  const FocusElement* found = nullptr;
  for (const FocusElement& element : scope.elements) {
    if (element.target.kind != FocusTarget::Kind::Card || !element.box.containsPoint(point)) {
      continue;
    }
    const CardCell& cell = element.target.cell;
    if (scope.board->cardPicked[cell.layer][cell.row][cell.column] == 1 ||
        element.node->getOpacity() != PlayAreaScene::kFreeOpacity) {
      continue;
    }
    if (found == nullptr) {
      found = &element;
      continue;
    }
    const CardCell& best = found->target.cell;
    if (cell.layer > best.layer || (cell.layer == best.layer && cell.row > best.row) ||
        (cell.layer == best.layer && cell.row == best.row && cell.column < best.column)) {
      found = &element;
    }
  }
  return found;
}

}  // namespace

KeyboardPlay::~KeyboardPlay() {
  if (engine::Director* director = engine::Director::peekInstance();
      director != nullptr && director->getKeyboardListener() == this) {
    director->setKeyboardListener(nullptr);
  }
}

void KeyboardPlay::install() {
  engine::Director::getInstance()->setKeyboardListener(this);
}

void KeyboardPlay::setAnnouncementListener(std::function<void(const std::string&)> listener) {
  announcer_.setListener(std::move(listener));
}

FocusTarget KeyboardPlay::focus() {
  refresh();
  return focus_;
}

std::vector<std::string> KeyboardPlay::takeAnnouncements() {
  refresh();
  return announcer_.takeLines();
}

void KeyboardPlay::onTouchStarted() {
  if (!touching_) {
    ringShown_ = false;
  }
}

void KeyboardPlay::onFrameEnded() {
  refresh();
}

void KeyboardPlay::refresh() {
  const FocusScope* kept = &scopes_.current();
  int index = kept->indexOf(focus_);
  if (index < 0 && focus_.kind == FocusTarget::Kind::Card && !scopes_.builtLast()) {
    // A card that left gives way to the nearest one, by where the cards stand now.
    kept = &scopes_.fresh();
    index = kept->indexOf(focus_);
  }
  const FocusScope& scope = *kept;
  const engine::Node* hinted = announcer_.watchBoard(scope.board);
  announcer_.watchCoinPopup(coinPopupOf(scope));
  const void* owner = scope.owner;
  const std::string ownerName = scope.owner != nullptr ? scope.owner->getDescription() : std::string();
  if (owner != owner_ || ownerName != ownerName_) {
    owner_ = owner;
    ownerName_ = ownerName;
    index = scope.initial;
    focus_ = index >= 0 ? scope.elements[static_cast<size_t>(index)].target : FocusTarget{};
    if (scope.owner != nullptr) {
      announcer_.ownerChanged(scope.title, scope.labelOf(index));
      if (ringShown_ && dynamic_cast<const HintPopup*>(scope.owner) != nullptr) {
        announcer_.say(keysLine());  // the help's picture shows touches only
      }
    }
  } else if (index < 0 && !scope.elements.empty()) {
    // The focused element has gone (a matched card, a page turned by touch): the nearest card
    // takes its place, or the owner's first element.
    index = scope.initial;
    if (focus_.kind == FocusTarget::Kind::Card) {
      float nearest = 0.0f;
      for (size_t i = 0; i < scope.elements.size(); ++i) {
        if (scope.elements[i].target.kind != FocusTarget::Kind::Card) {
          continue;
        }
        const engine::Vec2 a = centreOf(scope.elements[i].box);
        const engine::Vec2 b = centreOf(focusBox_);
        const float distance =
            std::hypot(a.x - b.x, a.y - b.y) - 0.1f * static_cast<float>(scope.elements[i].layer);
        if (index < 0 || scope.elements[static_cast<size_t>(index)].target.kind != FocusTarget::Kind::Card ||
            distance < nearest) {
          index = static_cast<int>(i);
          nearest = distance;
        }
      }
    }
    focus_ = index >= 0 ? scope.elements[static_cast<size_t>(index)].target : FocusTarget{};
    if (ringShown_ && index >= 0) {
      announcer_.focusMoved(scope.labelOf(index));
    }
  } else if (scope.elements.empty()) {
    focus_ = {};
  }
  if (hinted != nullptr) {
    // The hint's line names both cards; the focus goes to the first without saying it again.
    for (size_t i = 0; i < scope.elements.size(); ++i) {
      if (scope.elements[i].node == hinted) {
        index = static_cast<int>(i);
        moveTo(scope, index, false);
        break;
      }
    }
  }
  announcer_.flush(NativeInterface::GetCoins());
  if (index >= 0) {
    // A kept scope's boxes are those of its build; the focused element may have moved since.
    focusBox_ = worldBoxOf(scope.elements[static_cast<size_t>(index)].node);
  }
  if (ringShown_ && index >= 0) {
    const FocusElement& element = scope.elements[static_cast<size_t>(index)];
    if (element.target.kind == FocusTarget::Kind::Card && element.node != nullptr) {
      FocusRing::showAroundCard(focusBox_, *element.node);
    } else {
      FocusRing::showAround(focusBox_);
    }
  } else {
    FocusRing::hide();
  }
}

void KeyboardPlay::onKeyPressed(engine::KeyCode key) {
  refresh();
  ringShown_ = true;
  // A copy: the steps and touches below read every box as it is now, and a touch may change the
  // game (and so the kept scope) under them.
  const FocusScope scope = scopes_.fresh();
  int index = scope.indexOf(focus_);
  if (index < 0) {
    index = scope.initial;
  }
  if (index < 0) {
    if (key == engine::KeyCode::I) {
      announcer_.say(statusLine(scope));
    }
    refresh();
    return;
  }
  switch (key) {
    case engine::KeyCode::Left:
    case engine::KeyCode::Right:
    case engine::KeyCode::Up:
    case engine::KeyCode::Down:
    case engine::KeyCode::Tab:
    case engine::KeyCode::ShiftTab:
      move(scope, index, key);
      break;
    case engine::KeyCode::Return:
    case engine::KeyCode::Space:
      activate(scope, index);
      break;
    case engine::KeyCode::H:
    case engine::KeyCode::S:
    case engine::KeyCode::P:
    case engine::KeyCode::F1:
      if (scope.board != nullptr) {
        const char* button = key == engine::KeyCode::H   ? "hintButton"
                             : key == engine::KeyCode::S ? "shuffleButton"
                             : key == engine::KeyCode::P ? "pauseButton"
                                                         : "helpButton";
        if (const int at = scope.indexOfButton(button); at >= 0) {
          activate(scope, at);
        }
      }
      break;
    case engine::KeyCode::L:
      announcer_.say(whereLine(scope, index));
      break;
    case engine::KeyCode::I:
      announcer_.say(statusLine(scope));
      break;
    case engine::KeyCode::Back:
    case engine::KeyCode::Other:
      break;
  }
  refresh();
}

bool KeyboardPlay::tabLeavesGame(engine::KeyCode key) {
  if (key != engine::KeyCode::Tab && key != engine::KeyCode::ShiftTab) {
    return false;
  }
  refresh();
  // The scope a key press would step through.
  const FocusScope& scope = scopes_.fresh();
  int index = scope.indexOf(focus_);
  if (index < 0) {
    index = scope.initial;
  }
  if (index < 0) {
    return true;  // nothing here takes the focus
  }
  const int count = static_cast<int>(scope.elements.size());
  return key == engine::KeyCode::Tab ? index == count - 1 : index == 0;
}

void KeyboardPlay::move(const FocusScope& scope, int index, engine::KeyCode key) {
  const int count = static_cast<int>(scope.elements.size());
  if (key == engine::KeyCode::Tab || key == engine::KeyCode::ShiftTab) {
    moveTo(scope, (index + (key == engine::KeyCode::Tab ? 1 : count - 1)) % count);
    return;
  }
  const Direction direction = key == engine::KeyCode::Left    ? Direction::Left
                              : key == engine::KeyCode::Right ? Direction::Right
                              : key == engine::KeyCode::Up    ? Direction::Up
                                                              : Direction::Down;
  const int next = nearestInDirection(boxesOf(scope), index, direction);
  const bool sideways = direction == Direction::Left || direction == Direction::Right;
  // On the level select, a step sideways past the page's last level turns the page.
  if (scope.levels != nullptr && sideways &&
      isLevelButton(scope.elements[static_cast<size_t>(index)].target) &&
      (next < 0 || !isLevelButton(scope.elements[static_cast<size_t>(next)].target))) {
    turnPage(scope, direction == Direction::Right);
    return;
  }
  if (next >= 0) {
    moveTo(scope, next);
  }
}

void KeyboardPlay::moveTo(const FocusScope& scope, int index, bool say) {
  const FocusElement& element = scope.elements[static_cast<size_t>(index)];
  focus_ = element.target;
  focusBox_ = element.box;
  if (say) {
    announcer_.focusMoved(scope.labelOf(index));
  }
}

void KeyboardPlay::turnPage(const FocusScope& scope, bool forward) {
  const int button = scope.indexOfButton(forward ? "nextPageButton" : "prevPageButton");
  if (button < 0) {
    return;
  }
  const int pageBefore = CureentPageLavelScene2;
  activate(scope, button);
  if (CureentPageLavelScene2 == pageBefore) {
    return;  // the page was still sliding: the touch did nothing, and neither does the key
  }
  // The same row of the new page, on the side the player came in from.
  const int slot = (focus_.level - 1) % kLevelsPerPage;
  const int row = slot / 2;
  const int level = (CureentPageLavelScene2 - 1) * kLevelsPerPage + row * 2 + (forward ? 0 : 1) + 1;
  focus_.level = std::clamp(level, 1, kLastLevel);
  announcer_.focusMoved("Page " + std::to_string(CureentPageLavelScene2) + ". " +
                        levelButtonLabel(focus_.level));
}

std::optional<engine::Vec2> KeyboardPlay::touchPointFor(const FocusScope& scope, int index) {
  const FocusElement& element = scope.elements[static_cast<size_t>(index)];
  std::vector<engine::Rect> others;
  std::vector<engine::Rect> buttons;
  for (size_t i = 0; i < scope.elements.size(); ++i) {
    if (static_cast<int>(i) != index) {
      others.push_back(scope.elements[i].box);
    }
    if (scope.elements[i].target.kind == FocusTarget::Kind::Button && static_cast<int>(i) != index) {
      buttons.push_back(scope.elements[i].box);
    }
  }
  if (std::optional<engine::Vec2> alone = pointOnlyIn(element.box, others)) {
    return alone;
  }
  if (element.target.kind != FocusTarget::Kind::Card) {
    return std::nullopt;
  }
  // Where other cards overlap it everywhere, a point where the board's own visiting order finds
  // this card first, and no button.
  for (const engine::Vec2 point : candidatePoints(element.box)) {
    const bool onButton = std::any_of(buttons.begin(), buttons.end(),
                                      [point](const engine::Rect& box) { return box.containsPoint(point); });
    if (!onButton && cardPickedAt(scope, point) == &element) {
      return point;
    }
  }
  return std::nullopt;
}

void KeyboardPlay::activate(const FocusScope& scope, int index) {
  const std::optional<engine::Vec2> point = touchPointFor(scope, index);
  engine::Director* director = engine::Director::getInstance();
  const engine::GLView* view = director->getOpenGLView();
  if (!point || view == nullptr) {
    const std::string why = scope.board != nullptr ? whyNoPick(scope, index) : std::string();
    announcer_.say(!why.empty() ? why : scope.labelOf(index) + ", cannot be reached");
    return;
  }
  const Outcome before = outcomeOf(scope);
  const engine::Vec2 pixel = view->convertToView(*point);
  touching_ = true;
  director->handleTouchBegan(kKeyTouchId, pixel);
  director->handleTouchEnded(kKeyTouchId, pixel);
  touching_ = false;
  announcer_.say(outcomeLine(scope, index, before));
}

std::string KeyboardPlay::whyNoPick(const FocusScope& scope, int index) {
  const CardCell& cell = scope.elements[static_cast<size_t>(index)].target.cell;
  const PlayAreaScene& board = *scope.board;
  const engine::Sprite* card = board.cardSprites[cell.layer][cell.row][cell.column];
  if (card == nullptr) {
    return {};
  }
  const std::string face = spokenNameOfFace(faceOfCard(*card));
  if (board.cardPicked[cell.layer][cell.row][cell.column] != 0) {
    return face + ", already picked";
  }
  if (card->getOpacity() != PlayAreaScene::kFreeOpacity) {
    return face + ", blocked";
  }
  if (board.touchLocked) {
    return face + ", not yet: the last pair is still going";
  }
  return {};
}

KeyboardPlay::Outcome KeyboardPlay::outcomeOf(const FocusScope& scope) {
  Outcome seen;
  seen.timerMode = IsTimerMode;
  if (const PlayAreaScene* board = scope.board) {
    seen.pickCount = board->pickCount;
    seen.cardsLeft = board->cardsLeft;
    seen.touchLocked = board->touchLocked;
    seen.shuffleReady = board->shuffleButton != nullptr &&
                        board->shuffleButton->getOpacity() > PlayAreaScene::kShuffleReadyAbove;
  }
  return seen;
}

std::string KeyboardPlay::outcomeLine(const FocusScope& scope, int index, const Outcome& before) {
  const FocusElement& element = scope.elements[static_cast<size_t>(index)];
  const FocusTarget& target = element.target;
  if (const PlayAreaScene* board = scope.board; board != nullptr) {
    const Outcome after = outcomeOf(scope);
    if (target.kind == FocusTarget::Kind::Card) {
      if (after.pickCount != before.pickCount || after.cardsLeft != before.cardsLeft ||
          after.touchLocked != before.touchLocked) {
        return {};  // the pick, match or mismatch says itself
      }
      return whyNoPick(scope, index);
    }
    if (target.button == "shuffleButton" && !before.shuffleReady) {
      const double wait =
          engine::Director::getInstance()->getScheduler()->secondsUntilDue(board, "EnableShuffle");
      return wait > 0.0 ? "Shuffle is cooling down, ready in " +
                              std::to_string(static_cast<int>(std::ceil(wait))) + " seconds"
                        : std::string("Shuffle is cooling down");
    }
    return {};
  }
  if (scope.levels != nullptr && (target.button == "arcadeButton" || target.button == "timerButton")) {
    const bool timer = target.button == "timerButton";
    if (IsTimerMode != timer) {
      return {};  // the touch did not reach the switch (it was still pulsing)
    }
    return std::string(timer ? "Timer mode" : "Arcade mode") +
           (before.timerMode != timer ? ", selected" : ", already selected");
  }
  return {};
}

}  // namespace keyboard
