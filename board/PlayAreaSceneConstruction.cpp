// Building a board: the level's shape, the caption, background and heads-up display, the deal, the
// cards, the stacking test, touch input, the tick and the first help popup.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/CardFaces.hpp"
#include "board/PlayAreaScene.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"

namespace {

// The window size for which scaleW and scaleH are both 1. A window of 2048 by 1536 gives 2 for
// each.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;

}  // namespace

// If the board cannot be built, the caller still gets a scene, only without a child.
engine::Scene* PlayAreaScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (PlayAreaScene* board = create(); board != nullptr) {
    scene->addChild(board);
  }
  return scene;
}

PlayAreaScene* PlayAreaScene::create() {
  return engine::createNode<PlayAreaScene>();
}

// Row 6, at the bottom of the screen, has the smallest y, hence 6 - row. Cell (0, 6, 0) lies at
// (190, 80) and cell (0, 0, 12) at (838, 584); on layer 3 the latter moves to (835, 614).
engine::Vec2 PlayAreaScene::cardPosition(int layer, int row, int column) {
  const float baseX = 190.0f + 54.0f * static_cast<float>(column);
  const float baseY = 80.0f + 84.0f * static_cast<float>(6 - row);
  // Each layer up moves a card 1 unit left and 10 up, which gives the stacked look.
  return {baseX - static_cast<float>(layer), baseY + 10.0f * static_cast<float>(layer)};
}

bool PlayAreaScene::init() {
  if (!Layer::init()) {
    return false;
  }
  NativeInterface::GASetScreen("Velmora : PlayAreaScene");
  IsVictoryScene = false;
  // A new board has no popup open: a flag left set by a popup that went with the old scene would
  // make this board drop every touch.
  IsPauseScene = false;
  IsCoinScene = false;
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  scaleW = window.width / kDesignWidth;
  scaleH = window.height / kDesignHeight;

  // The order matters from here on: the layout fills the grid, the grid gives the card count, the
  // count sizes the deal, the deal gives each sprite its face, and the stacking test compares the
  // tags of those sprites.
  addLevelCaption();
  copyLayout();
  addBackground();
  addHeadsUpDisplay();
  countCards();
  dealFaces();
  createCards();
  testStacking();
  listenForTouches();

  if (reshuffleNeeded) {
    // Cleared before the call because shuffle reads the same flag after its first re-deal, and a
    // stale true would throw that deal away. When it re-deals, shuffle also sets the opacities and
    // checks for moves, so only the other branch does so here.
    reshuffleNeeded = false;
    shuffle();
  } else {
    resetCardsOpacity();
    CheckPossibleMoves();  // only its log lines matter here
  }

  schedule([this](float dt) { tick(dt); }, 1.0f, "tick");
  if (isIphone) {
    setScaleX(0.8f);
  }
  // ShowHint is set as soon as the help is scheduled, so boards built later do not open it again
  // while the flag stays true.
  if (!ShowHint) {
    ShowHint = true;
    scheduleOnce([this](float dt) { OpenHintScreen(dt); }, 0.1f, "OpenHintScreen");
  }
  return true;
}

void PlayAreaScene::addLevelCaption() {
  char text[32];
  std::snprintf(text, sizeof text, "Level : %d", WhichLevel);
  engine::Label* caption = engine::Label::createWithBMFont("font.fnt", text, engine::TextAlignment::Left);
  caption->setAnchorPoint({0.5f, 0.5f});
  caption->setPosition(512.0f, 673.0f);
  caption->setBMFontSize(30.0f);
  addChild(caption, 50);
}

// A level number outside the table leaves the grid all zero, which gives a board without cards.
// The flat copy works because cellIndex numbers cells in the same order as the three-dimensional
// array lies in memory; the assertion checks only the total size.
void PlayAreaScene::copyLayout() {
  if (const LevelLayout* layout = levelLayout(WhichLevel); layout != nullptr) {
    static_assert(sizeof cardGrid == sizeof(LevelLayout));
    std::memcpy(cardGrid, layout->data(), sizeof cardGrid);
  }
}

void PlayAreaScene::addBackground() {
  engine::Sprite* background = engine::Sprite::create("mahjong_bg_1.jpg");
  background->setPosition(512.0f, 384.0f);
  addChild(background, 0);
}

// Adds to cardsLeft instead of setting it, so it relies on the initial 0 and must run once per
// board.
void PlayAreaScene::countCards() {
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (cardGrid[layer][row][column] == 1) {
          ++cardsLeft;
        }
      }
    }
  }
}

// Each draw puts a face in twice, so 72 cards take 36 draws. A face may be drawn more than once,
// but its number stays even, and so does that of each match class, which the re-deal depends on.
// The card count must be even, since createCards takes one entry per card.
void PlayAreaScene::dealFaces() {
  cardFaces.reserve(static_cast<std::size_t>(cardsLeft));
  for (int i = 0; i < cardsLeft / 2; ++i) {
    const int face = engine::randomInt(0, kFaceCount - 1);
    cardFaces.push_back(face);
    cardFaces.push_back(face);
  }
  std::mt19937 generator = makeShuffleGenerator();
  // Without this the two cards of a pair would be dealt to neighbouring places in the dealing
  // order.
  std::shuffle(cardFaces.begin(), cardFaces.end(), generator);
}

void PlayAreaScene::createCards() {
  std::size_t k = 0;
  for (int layer = kBoardLayers - 1; layer >= 0; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (cardGrid[layer][row][column] != 1) {
          continue;
        }
        // k moves on only for occupied cells, so cardFaces needs at least as many entries as the
        // grid has cards.
        const int face = cardFaces[k];
        engine::log("a[%d] = %d", static_cast<int>(k), face);
        engine::Sprite* card = engine::Sprite::create(cardPictureOfFace(face));
        cardSprites[layer][row][column] = card;
        card->setName(cardNameOfFace(face));
        // Matching, hints and the stacking test compare this tag, not the face, so different faces
        // of one class can match.
        card->setTag(matchClassOfFace(face));
        ++k;
        // The layer serves as z-order, so a higher card is drawn over the ones beneath it.
        addChild(card, layer);
        card->setScale(scaleH);
        card->setPosition(cardPosition(layer, row, column));

        engine::Sprite* overlay = engine::Sprite::create("card_overlay.png");
        cardOverlays[layer][row][column] = overlay;
        // As a child of the card, the overlay moves and scales with it. Its position is therefore
        // in the card's own coordinates, where half the content size is the centre.
        card->addChild(overlay);
        const engine::Size size = card->getContentSize();
        overlay->setPosition(size.width / 2.0f, size.height / 2.0f);
      }
    }
  }
}

// Needs the sprites from createCards, as it compares their tags. It stops at layer 1 because layer
// 0 has nothing beneath it, and it only ever raises the flag; clearing it is left to the caller.
void PlayAreaScene::testStacking() {
  for (int layer = kBoardLayers - 1; layer >= 1; --layer) {
    for (int row = kBoardRows - 1; row >= 0; --row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        if (cardGrid[layer][row][column] == 1 && cardGrid[layer - 1][row][column] == 1 &&
            cardSprites[layer][row][column]->getTag() == cardSprites[layer - 1][row][column]->getTag()) {
          reshuffleNeeded = true;
        }
      }
    }
  }
}

void PlayAreaScene::listenForTouches() {
  auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
    return onTouchBegan(touch, event);
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
  engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  // The listener is handed over to the dispatcher here, so the local pointer is empty afterwards.
  // Its callbacks capture this board, the node it is registered with.
  dispatcher->addEventListenerWithSceneGraphPriority(std::move(listener), this);
  dispatcher->setEnabled(true);
}
