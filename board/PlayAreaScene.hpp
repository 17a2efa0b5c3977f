#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/FreeClassList.hpp"
#include "board/LevelLayout.hpp"
#include "engine/Geometry.hpp"
#include "engine/Layer.hpp"
#include "toolkit/NamedMembers.hpp"

namespace engine {
class Label;
class Scene;
class Sprite;
struct Event;
struct Touch;
}  // namespace engine

// A cell of the board: layer 0..3 (0 at the bottom), row 0..6 (0 at the top), column 0..12.
struct CardCell {
  std::int32_t layer = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;

  friend bool operator==(const CardCell&, const CardCell&) = default;
};

// The board screen: one level in play. It holds the grid of cells, the card sprites standing in them,
// the dealt faces, the player's picks, the counters and flags that gate input, the heads-up display
// and the timer-mode clock. Every handle points at a node the scene graph owns.
//
// A card sprite's tag is its match class, its name its face for faces 30 to 37 ("0" otherwise), and its
// opacity its free state: 255 free, 254 blocked or picked.
//
// The members are public so that the headless driver and the tests can read the whole state.
class PlayAreaScene : public engine::Layer, public NamedMembers {
 public:
  // The members a player sees and touches, by name (see NamedMembers).
  std::vector<NamedMember> namedMembers() const override;

  // A new scene holding a new board for `WhichLevel` as its only child.
  static engine::Scene* createScene();
  // A new board, built; null if building failed.
  static PlayAreaScene* create();

  bool init() override;
  std::string getDescription() const override { return "PlayAreaScene"; }

  // Works out for every card whether it is free and shows it: free cards get opacity 255 and a hidden
  // overlay, blocked ones 254 and a shown overlay.
  void resetCardsOpacity();
  // Stops the running actions of every child of the board (not of grandchildren).
  void StopCardAction();
  // Puts pulsing highlights behind two free cards of the first repeated free class, undoing a pick.
  void CreateHint();
  // True when two free cards of one match class exist.
  bool CheckPossibleMoves();
  // Re-deals the faces of the cards on the board until no card stands on one of its own class (within
  // the stacking budget) and a move exists.
  void shuffle();
  // One-shot callbacks; the elapsed time is ignored.
  void OpenHintScreen(float);
  void OpenGameComplete(float);
  void EnableTouch(float);
  void EnableShuffle(float);

  // Which cards a hit test at a point counts.
  enum class CardsCounted {
    ByTouch,  // those a touch picks now: free, not picked, and the board not locked
    Free,     // free and not picked, whether or not the board is locked
    All,      // every card on the board: the one a player sees at the point
  };
  // The card a touch at `point` (the board's own coordinates) picks: the first counted card whose
  // box holds the point, visiting the top layer first, then the rows from the bottom and the
  // columns from the left. A card not counted does not shield the ones below it. Nullopt when no
  // counted card lies there.
  std::optional<CardCell> cardAt(engine::Vec2 point, CardsCounted counted = CardsCounted::ByTouch) const;
  // True when cardAt visits cell `a` before cell `b`.
  static bool visitedBefore(const CardCell& a, const CardCell& b);

  // Touch handlers registered with the engine.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Every 1.0 s: refreshes the coin label and, in timer mode, advances the clock.
  void tick(float);

  // --- the board's state ---
  std::int8_t cardGrid[kBoardLayers][kBoardRows][kBoardColumns] = {};
  engine::Sprite* cardSprites[kBoardLayers][kBoardRows][kBoardColumns] = {};
  engine::Sprite* cardOverlays[kBoardLayers][kBoardRows][kBoardColumns] = {};
  std::uint8_t cardPicked[kBoardLayers][kBoardRows][kBoardColumns] = {};
  std::vector<std::int32_t> cardFaces;
  std::int32_t cardsLeft = 0;
  bool reshuffleNeeded = false;
  std::int32_t shuffleRetries = 0;
  bool touchLocked = false;
  engine::Vec2 touchPoint;
  std::int32_t pickCount = 0;
  CardCell firstPick;
  CardCell secondPick;
  std::int32_t firstPickTag = 0;
  std::int32_t secondPickTag = 0;
  bool secondSlotNext = false;
  engine::Sprite* pickMarkers[3] = {};  // slots 1 and 2 used
  engine::Sprite* hintMarkers[3] = {};  // slots 1 and 2 used
  engine::Sprite* shuffleButton = nullptr;
  engine::Sprite* hintButton = nullptr;
  engine::Sprite* menuButton = nullptr;
  engine::Sprite* pauseButton = nullptr;
  engine::Sprite* helpButton = nullptr;
  engine::Sprite* coinIcon = nullptr;
  engine::Sprite* timerIcon = nullptr;
  engine::Label* coinLabel = nullptr;
  std::int32_t minTens = 0;
  std::int32_t minUnits = 0;
  std::int32_t secTens = 0;
  std::int32_t secUnits = 0;
  engine::Label* minTensLabel = nullptr;
  engine::Label* minUnitsLabel = nullptr;
  engine::Label* secTensLabel = nullptr;
  engine::Label* secUnitsLabel = nullptr;
  bool timerStopped = false;
  float scaleW = 0.0f;
  float scaleH = 0.0f;

  // A card's opacity records its free state; 254 looks the same on screen, the overlay shows the difference.
  static constexpr std::uint8_t kFreeOpacity = 255;
  static constexpr std::uint8_t kBlockedOpacity = 254;
  // The tag of the help popup; while a child with this tag exists the board ignores touches.
  static constexpr int kHelpPopupTag = 5000;
  // What a hint costs, and how long the shuffle button rests after each use.
  static constexpr int kHintCost = 100;
  static constexpr float kShuffleCoolDownSeconds = 30.0f;
  // The shuffle button is ready above this opacity; below it, it cools down.
  static constexpr std::uint8_t kShuffleReadyAbove = 250;

  // --- helpers, public for the driver and the tests ---
  // True when the card in (layer, row, column) is free by the grid alone: nothing directly above it,
  // and not both side cells of its row and layer occupied.
  bool isCellFree(int layer, int row, int column) const;
  // How many cells holding a card are free by the grid alone.
  int countFreeCells() const;
  // Position of the card of a cell, in the board's own coordinates.
  static engine::Vec2 cardPosition(int layer, int row, int column);
  // Advances the clock digits by one second; after 99:59 they show 00:00 again.
  void advanceClock();
  // The coins a finished level pays: 300 in arcade mode, by the clock in timer mode.
  std::int32_t levelReward() const;
  // Creates a card sprite and its overlay for every occupied cell, taking the faces from cardFaces in
  // order (top layer first, bottom row first, left column first). Tests call it on hand-made grids.
  void createCards();
  // Sets reshuffleNeeded when a card stands directly on a card of its own match class.
  void testStacking();

 private:
  // Construction steps.
  void addLevelCaption();
  void copyLayout();
  void addBackground();
  void addHeadsUpDisplay();
  void countCards();
  void dealFaces();
  void listenForTouches();

  // Picking and matching.
  void pickCard(const CardCell& cell);
  void resolvePair();
  void removeHintHighlights();
  void removePickMarkers();
  void undoPendingPick();
  engine::Sprite* spriteAt(const CardCell& cell) const;

  // The classes of the free cards in visiting order, with the log lines and the list of repeats on
  // standard output that the hint search and the move check share.
  FreeClassList collectFreeClasses();

  // Re-dealing.
  struct DealtPair {
    std::int32_t matchClass;
    std::int32_t faceNumber;  // the card's name read as a number: 0 for faces whose class is the face
  };
  // One re-deal: collect, permute, re-face, stacking test. With placeMatchingPair the permutation is
  // changed so that two free cells get a matching pair.
  void redealOnce(bool placeMatchingPair);
  // For a board on which fewer than two cells can be free: takes the cards off in pairs from the top,
  // as matches are taken, and ends the level.
  void takeOffStuckCards();
  // "Game Done": the victory flag, and the level-complete step one second later.
  void announceLevelDone();

  // Heads-up display.
  void tapHeadsUpButtons();
  // The popups come from the installed BoardScreens; without them these do nothing.
  // Hint with too few coins: pause the board, set IsCoinScene, add the coin popup at z-order 5000.
  void openCoinPopup();
  // Pause button: pause the board, set IsPauseScene, add the pause popup at z-order 500.
  void openPausePopup();
  // Menu button: empty the texture cache, cancel the board's callbacks, sound and pulse the button,
  // fade to the level select.
  void openLevelSelect();
  // After the reward: add the level-complete popup at z-order 444444.
  void openLevelCompletePopup();
};
