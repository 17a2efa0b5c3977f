#include "keyboard/KeyboardPlay.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/CardFaces.hpp"
#include "board/LevelLayout.hpp"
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
#include "screens/PauseScene.hpp"
#include "toolkit/WorldBox.hpp"

namespace keyboard {
namespace {

engine::Vec2 centreOf(const engine::Rect& box) {
  return {box.minX() + box.size.width / 2.0f, box.minY() + box.size.height / 2.0f};
}

// Keeps the order of the elements, so an index found among the boxes is also an index into
// scope.elements.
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

// Only level buttons carry a level number above 0, which tells them from the page arrows and other
// buttons.
bool isLevelButton(const FocusTarget& target) {
  return target.kind == FocusTarget::Kind::Button && target.level > 0;
}

// The element nearest `box` to take the place of `gone`: a card gives way to a card (the higher
// one of two as near), anything else to any element. -1 when none fits.
int nearestTo(const FocusScope& scope, const FocusTarget& gone, const engine::Rect& box) {
  const engine::Vec2 from = centreOf(box);
  int best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < scope.elements.size(); ++i) {
    const FocusElement& element = scope.elements[i];
    if (gone.kind == FocusTarget::Kind::Card && element.target.kind != FocusTarget::Kind::Card) {
      continue;
    }
    const engine::Vec2 at = centreOf(element.box);
    const float distance =
        std::hypot(at.x - from.x, at.y - from.y) - 0.1f * static_cast<float>(element.layer);
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

// The button a letter key presses where the focus now is, or null: on a board its heads-up
// buttons, and over a board the pause popup's resume button for the key that opened it.
const char* letterKeyButton(const FocusScope& scope, engine::KeyCode key) {
  if (scope.board != nullptr) {
    switch (key) {
      case engine::KeyCode::H:
        return "hintButton";
      case engine::KeyCode::S:
        return "shuffleButton";
      case engine::KeyCode::P:
        return "pauseButton";
      case engine::KeyCode::F1:
        return "helpButton";
      default:
        return nullptr;
    }
  }
  if (key == engine::KeyCode::P && dynamic_cast<const PauseScene*>(scope.owner) != nullptr &&
      dynamic_cast<const PlayAreaScene*>(scope.screen) != nullptr) {
    return "resumeButton";
  }
  return nullptr;
}

}  // namespace

KeyboardPlay::~KeyboardPlay() {
  // The director may already be gone, or may have been given another listener since; only this
  // object's own registration is taken back.
  if (engine::Director* director = engine::Director::peekInstance();
      director != nullptr && director->getKeyboardListener() == this) {
    director->setKeyboardListener(nullptr);
  }
}

// The director gets a plain pointer, so this object must stay alive and in place until its
// destructor clears it.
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
  // activate() sets touching_ around the touch it makes itself, so a key's touch leaves the ring
  // showing and other touches end it. The ring disappears at the next refresh().
  if (!touching_) {
    ringShown_ = false;
  }
}

void KeyboardPlay::onFrameEnded() {
  refresh(Look::FrameEnd);
}

void KeyboardPlay::refresh(Look look) {
  const FocusScope* kept = look == Look::FrameEnd ? &scopes_.current() : &scopes_.fresh();
  int index = kept->indexOf(focus_);
  if (index < 0 && focus_.kind == FocusTarget::Kind::Card && !scopes_.builtLast()) {
    // A card that left gives way to the nearest one, by where the cards stand now.
    kept = &scopes_.fresh();
    index = kept->indexOf(focus_);
  }
  const FocusScope& scope = *kept;
  const engine::Node* hinted = announcer_.watchBoard(scope.board);
  announcer_.watchCoinPopup(coinPopupOf(scope));
  noteScreen(scope);
  const void* owner = scope.owner;
  const std::string ownerName = scope.owner != nullptr ? scope.owner->getDescription() : std::string();
  if (owner != owner_ || ownerName != ownerName_) {
    if (owner_ != nullptr && owner_ == screen_ && ownerName_ == screenName_) {
      // A popup takes over the screen: the screen's focus waits for it to close.
      screenFocus_ = {true, focus_, focusBox_};
    }
    owner_ = owner;
    ownerName_ = ownerName;
    index = startIndex(scope);
    focus_ = index >= 0 ? scope.elements[static_cast<size_t>(index)].target : FocusTarget{};
    if (scope.owner != nullptr) {
      announcer_.ownerChanged(scope.title, scope.labelOf(index));
      if (ringShown_ && dynamic_cast<const HintPopup*>(scope.owner) != nullptr) {
        announcer_.say(keysLine());  // the help's picture shows touches only
      }
    }
  } else if (index < 0 && scope.board != nullptr && scope.board->cardsLeft == 0) {
    // The last pair has gone and the level is ending: the focus waits, saying nothing, for the
    // popup that comes next.
    focus_ = {};
  } else if (index < 0 && !scope.elements.empty()) {
    // The focused element has gone (a matched card, a page turned by touch): the nearest card
    // takes its place (the nearest element for a button; the page's starting level for a level).
    index = focus_.kind == FocusTarget::Kind::None || isLevelButton(focus_)
                ? -1
                : nearestTo(scope, focus_, focusBox_);
    if (index < 0) {
      index = scope.initial;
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
    focusBox_ = toolkit::worldBoxOf(*scope.elements[static_cast<size_t>(index)].node);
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

void KeyboardPlay::noteScreen(const FocusScope& scope) {
  const std::string name = scope.screen != nullptr ? scope.screen->getDescription() : std::string();
  if (scope.screen == screen_ && name == screenName_) {
    return;
  }
  screen_ = scope.screen;
  screenName_ = name;
  screenFocus_ = {};
  if (dynamic_cast<const PlayAreaScene*>(scope.screen) != nullptr) {
    lastPlayed_ = WhichLevel;  // a board plays the level it was built for
  }
}

int KeyboardPlay::startIndex(const FocusScope& scope) {
  if (scope.owner != nullptr && scope.owner == screen_ && screenFocus_.saved) {
    // A popup over the screen has closed: back to what had the focus, or the nearest element.
    const SavedFocus saved = std::exchange(screenFocus_, {});
    if (const int index = scope.indexOf(saved.target); index >= 0) {
      return index;
    }
    if (saved.target.kind != FocusTarget::Kind::None && !isLevelButton(saved.target)) {
      if (const int index = nearestTo(scope, saved.target, saved.box); index >= 0) {
        return index;
      }
    }
  }
  if (scope.levels != nullptr && lastPlayed_ > 0) {
    // The level select starts on the level played last when its page shows it.
    for (size_t i = 0; i < scope.elements.size(); ++i) {
      if (isLevelButton(scope.elements[i].target) && scope.elements[i].target.level == lastPlayed_) {
        return static_cast<int>(i);
      }
    }
  }
  return scope.initial;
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
      // A button off the surface is not in the scope, so its key does nothing, as a tap could not.
      if (const char* button = letterKeyButton(scope, key); button != nullptr) {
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
    // Adding count - 1 steps back without a negative operand, for which % would give a negative
    // index. With five elements, Shift+Tab from 0 gives 4 % 5 = 4, and Tab from 4 gives 5 % 5 = 0.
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
    // This also covers a page arrow or other button lying next in that direction: the step turns
    // the page instead of landing on it.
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
  focus_.level = std::clamp(level, 1, kLevelCount);
  announcer_.focusMoved("Page " + std::to_string(CureentPageLavelScene2) + ". " +
                        levelButtonLabel(focus_.level));
}

std::optional<engine::Vec2> KeyboardPlay::touchPointFor(const FocusScope& scope, int index) {
  const FocusElement& element = scope.elements[static_cast<size_t>(index)];
  if (element.target.kind == FocusTarget::Kind::Card) {
    return element.touchPoint;
  }
  std::vector<engine::Rect> others;
  for (size_t i = 0; i < scope.elements.size(); ++i) {
    if (static_cast<int>(i) != index) {
      others.push_back(scope.elements[i].box);
    }
  }
  return pointOnlyIn(clippedTo(element.box, surfaceBox()), others);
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
