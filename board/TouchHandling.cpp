// Touches: picking a free card, resolving a pair of picks, and the input lock after each pair.
#include "app/PlayerState.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/Touch.hpp"
#include "toolkit/ButtonFeedback.hpp"
#include "toolkit/SpriteEffects.hpp"

namespace {

// Ten times as long as the 0.1 s shrink of a matched pair, so the StopCardAction call in the next
// pick does not cut that shrink short.
constexpr float kTouchLockSeconds = 1.0f;
constexpr float kLevelCompleteDelaySeconds = 1.0f;

}  // namespace

engine::Sprite* PlayAreaScene::spriteAt(const CardCell& cell) const {
  return cardSprites[cell.layer][cell.row][cell.column];
}

// Mirrors the loop order in cardAt, so the two must change together. Layer 3 row 0 comes before
// layer 2 row 6; within one layer row 6 comes before row 5, and column 2 before column 3. Equal
// cells give false.
bool PlayAreaScene::visitedBefore(const CardCell& a, const CardCell& b) {
  if (a.layer != b.layer) {
    return a.layer > b.layer;
  }
  if (a.row != b.row) {
    return a.row > b.row;
  }
  return a.column < b.column;
}

std::optional<CardCell> PlayAreaScene::cardAt(engine::Vec2 point, CardsCounted counted) const {
  if (counted == CardsCounted::ByTouch && touchLocked) {
    return std::nullopt;
  }
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        // The grid decides whether a card is there: a matched card's sprite stays in cardSprites,
        // so a non-null pointer alone proves nothing.
        if (cardGrid[layer][row][column] == 0) {
          continue;
        }
        const engine::Sprite* card = cardSprites[layer][row][column];
        if (card == nullptr || !card->getBoundingBox().containsPoint(point)) {
          continue;
        }
        if (counted == CardsCounted::All ||
            (cardPicked[layer][row][column] != 1 && card->getOpacity() == kFreeOpacity)) {
          return CardCell{layer, row, column};
        }
      }
    }
  }
  return std::nullopt;
}

bool PlayAreaScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Through the view's conversion and then the layer's own transform, which undoes its squeeze.
  touchPoint = convertToNodeSpace(engine::Director::getInstance()->convertToGL(touch->getLocationInView()));
  // touchPoint has already been updated when a touch is refused here.
  if (IsPauseScene || IsVictoryScene || IsCoinScene || getChildByTag(kHelpPopupTag) != nullptr) {
    return false;
  }
  // A board whose scene is on its way out (its menu button, or a level-complete button that has
  // just cleared IsVictoryScene) takes no touch: one in the same frame would open a popup whose flag
  // outlives the board and makes the next board drop every touch.
  if (engine::Director::getInstance()->isSceneChangeWaiting()) {
    return false;
  }
  if (const std::optional<CardCell> cell = cardAt(touchPoint)) {
    pickCard(*cell);
  }
  // Reached whether or not a card was picked, and also during the lock after a pair, which here
  // only cardAt tests.
  tapHeadsUpButtons();
  return true;
}

void PlayAreaScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
  touchPoint = convertToNodeSpace(engine::Director::getInstance()->convertToGL(touch->getLocationInView()));
}

void PlayAreaScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
  touchPoint = convertToNodeSpace(engine::Director::getInstance()->convertToGL(touch->getLocationInView()));
}

void PlayAreaScene::StopCardAction() {
  for (engine::Node* child : getChildren()) {
    child->stopAllActions();
  }
}

void PlayAreaScene::removeHintHighlights() {
  for (int slot = 1; slot <= 2; ++slot) {
    if (hintMarkers[slot] != nullptr) {
      hintMarkers[slot]->stopAllActions();
      hintMarkers[slot]->removeFromParent();
      // Clearing the slot makes a repeated call harmless; pickCard and resolvePair both call this
      // for the second card.
      hintMarkers[slot] = nullptr;
    }
  }
}

void PlayAreaScene::removePickMarkers() {
  for (int slot = 1; slot <= 2; ++slot) {
    if (pickMarkers[slot] != nullptr) {
      pickMarkers[slot]->removeFromParent();
      pickMarkers[slot] = nullptr;
    }
  }
}

void PlayAreaScene::undoPendingPick() {
  // Leaves at once when shuffle is reached from resolvePair, which has already set the count to 0.
  if (pickCount <= 0) {
    return;
  }
  // With the flag still set, redealOnce would leave this card out of the re-deal although it is on
  // the grid.
  cardPicked[firstPick.layer][firstPick.row][firstPick.column] = 0;
  if (engine::Sprite* card = spriteAt(firstPick); card != nullptr) {
    card->setOpacity(kFreeOpacity);
  }
  pickCount = 0;
  // Otherwise the next card would be stored as the second pick beside a first pick that was just
  // undone.
  secondSlotNext = false;
  removePickMarkers();
}

void PlayAreaScene::pickCard(const CardCell& cell) {
  StopCardAction();
  ++pickCount;
  engine::Sprite* card = spriteAt(cell);
  card->setOpacity(kBlockedOpacity);
  removeHintHighlights();
  if (pickMarkers[pickCount] == nullptr) {
    engine::Sprite* marker = engine::Sprite::create("selected.png");
    pickMarkers[pickCount] = marker;
    card->addChild(marker, -1);
    const engine::Size size = card->getContentSize();
    // The position is in the card's own space: on a card of 60 by 80 the marker goes to (30, 40).
    marker->setPosition(size.width / 2.0f, size.height / 2.0f);
  }
  // Together with opacity 254 this keeps cardAt from returning the same card as the second pick,
  // which would match it with itself.
  cardPicked[cell.layer][cell.row][cell.column] = 1;
  if (secondSlotNext) {
    secondPickTag = card->getTag();
    secondPick = cell;
    secondSlotNext = false;
  } else {
    firstPickTag = card->getTag();
    firstPick = cell;
    secondSlotNext = true;
  }
  if (pickCount == 2) {
    resolvePair();
  }
}

void PlayAreaScene::resolvePair() {
  touchLocked = true;
  // Must be 0 before shuffle can run below: undoPendingPick would otherwise act on firstPick, by
  // then reset to cell (0, 0, 0).
  pickCount = 0;
  engine::Sprite* first = spriteAt(firstPick);
  engine::Sprite* second = spriteAt(secondPick);
  removeHintHighlights();
  removePickMarkers();
  // Tags are match classes, so the cards need not have the same face number.
  if (firstPickTag == secondPickTag) {
    toolkit::playEffect("right_tap.mp3");
    engine::log("remove = %d - %d", first->getTag(), second->getTag());
    AddParticle(this, "CardTap.plist", first->getPosition(), false, true, 999);
    AddParticle(this, "CardTap.plist", second->getPosition(), false, true, 999);
    // The sprites stay in the scene graph and in cardSprites, shrunk away, with opacity 254 and their
    // picked flags still set.
    first->runAction(engine::ScaleTo::create(0.1f, 0.0f));
    second->runAction(engine::ScaleTo::create(0.1f, 0.0f));
    // Clearing both cells must come before resetCardsOpacity, because a card directly below or
    // beside them may now be free.
    cardGrid[firstPick.layer][firstPick.row][firstPick.column] = 0;
    cardGrid[secondPick.layer][secondPick.row][secondPick.column] = 0;
    firstPick = {};
    secondPick = {};
    cardsLeft -= 2;
    if (cardsLeft == 0) {
      announceLevelDone();
    } else {
      resetCardsOpacity();
      // shuffle either re-deals until a move exists or, with fewer than two free cells, takes off
      // the remaining cards, so the level can also end inside this call.
      if (!CheckPossibleMoves()) {
        shuffle();
      }
    }
  } else {
    toolkit::playEffect("wrong_tap.mp3");
    cardPicked[firstPick.layer][firstPick.row][firstPick.column] = 0;
    cardPicked[secondPick.layer][secondPick.row][secondPick.column] = 0;
    // Both cards were free when picked and the grid has not changed, so full opacity is right
    // without recomputing the board.
    first->setOpacity(kFreeOpacity);
    second->setOpacity(kFreeOpacity);
    firstPick = {};
    secondPick = {};
  }
  scheduleOnce([this](float dt) { EnableTouch(dt); }, kTouchLockSeconds, "EnableTouch");
}

void PlayAreaScene::announceLevelDone() {
  engine::log("Game Done");
  // Set now rather than in the delayed callback, so that onTouchBegan refuses touches during the
  // wait.
  IsVictoryScene = true;
  scheduleOnce([this](float dt) { OpenGameComplete(dt); }, kLevelCompleteDelaySeconds, "OpenGameComplete");
}
