/*
 * Writes the running play area as JSON under the driver's "board" key. The callback looks up the
 * board in the running scene, then writes its counters, picks and clock, followed by the cards and
 * the buttons. Everything is read straight from the scene's members and nothing is changed, so the
 * output shows the board as it stands at the moment of asking. Without a board the value is null.
 */
#include "backends/headless/sim/SimBoardState.hpp"

#include <cstdio>
#include <cstdlib>

#include "backends/headless/sim/SimDriver.hpp"
#include "backends/headless/sim/SimNodeBox.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"

namespace sim {
namespace {

// Searches only the scene's direct children and returns the first play area found. The pointer
// belongs to the scene, so it is fetched anew for each report and not kept.
PlayAreaScene* runningBoard() {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  if (scene == nullptr) {
    return nullptr;
  }
  for (engine::Node* child : scene->getChildren()) {
    if (auto* board = dynamic_cast<PlayAreaScene*>(child)) {
      return board;
    }
  }
  return nullptr;
}

// A cell is an array in the order layer, row, column.
void writeCell(JsonOut& json, const CardCell& cell) {
  json.beginArray().value(cell.layer).value(cell.row).value(cell.column).endArray();
}

// The slot (1 or 2) whose sprite hangs on `card`, or 0.
int slotOn(engine::Sprite* const (&slots)[3], const engine::Sprite* card) {
  // Index 0 of the array is skipped, which leaves 0 free to mean that no slot matches.
  for (int slot = 1; slot <= 2; ++slot) {
    if (slots[slot] != nullptr && slots[slot]->getParent() == card) {
      return slot;
    }
  }
  return 0;
}

// The face a card shows: its name read as a number when above 0, else its tag (its class).
int faceOf(const engine::Sprite& card) {
  // atoi gives 0 for a name that doesn't start with a number, so such a card falls back to its
  // tag: "12" gives 12, "abc" gives the tag.
  const int number = std::atoi(card.getName().c_str());
  return number > 0 ? number : card.getTag();
}

// Lists cards by layer, then row, then column. Places without a sprite are left out, so an entry's
// index says nothing about its place; the reader must use the three coordinates.
void writeCards(JsonOut& json, const PlayAreaScene& board) {
  json.beginArray();
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = board.cardSprites[layer][row][column];
        if (card == nullptr) {
          continue;
        }
        const engine::Sprite* overlay = board.cardOverlays[layer][row][column];
        json.beginObject();
        json.key("layer").value(layer).key("row").value(row).key("column").value(column);
        // The grid's value is reported beside the sprite and not used as a filter, so a sprite
        // still present is listed whatever its grid entry holds.
        json.key("inGrid").value(static_cast<int>(board.cardGrid[layer][row][column]));
        json.key("face").value(faceOf(*card));
        json.key("tag").value(card->getTag());
        json.key("name").value(card->getName());
        json.key("opacity").value(static_cast<int>(card->getOpacity()));
        // False both when there is no overlay and when it is hidden.
        json.key("overlay").value(overlay != nullptr && overlay->isVisible());
        json.key("picked").value(board.cardPicked[layer][row][column] == 1);
        json.key("scale").value(static_cast<double>(card->getScale()));
        // Both keys give the slot, 1 or 2, of the marker sprite whose parent is this card, or 0
        // for none.
        json.key("marker").value(slotOn(board.pickMarkers, card));
        json.key("highlight").value(slotOn(board.hintMarkers, card));
        json.key("box");
        writeBox(json, windowBox(*card));
        json.endObject();
      }
    }
  }
  json.endArray();
}

// All five names are written, with null for a button that doesn't exist, so a reader can rely on
// the keys being there.
void writeButtons(JsonOut& json, const PlayAreaScene& board) {
  const std::pair<const char*, const engine::Sprite*> buttons[] = {{"shuffleButton", board.shuffleButton},
                                                                   {"hintButton", board.hintButton},
                                                                   {"helpButton", board.helpButton},
                                                                   {"menuButton", board.menuButton},
                                                                   {"pauseButton", board.pauseButton}};
  json.beginObject();
  for (const auto& [name, button] : buttons) {
    json.key(name);
    if (button == nullptr) {
      json.null();
      continue;
    }
    json.beginObject();
    json.key("opacity").value(static_cast<int>(button->getOpacity()));
    json.key("box");
    writeBox(json, windowBox(*button));
    // Above zero while actions still run on the button, so a reader can tell when it has settled.
    json.key("actions").value(button->getNumberOfRunningActions());
    json.endObject();
  }
  json.endObject();
}

void writeBoard(JsonOut& json, const PlayAreaScene& board) {
  // The board keeps the clock as four separate digits: 0, 4, 3 and 0 give "04:30". snprintf cuts
  // off anything beyond the buffer.
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d%d:%d%d", board.minTens, board.minUnits, board.secTens,
                board.secUnits);
  json.beginObject();
  json.key("cardsLeft").value(board.cardsLeft);
  json.key("touchLocked").value(board.touchLocked);
  json.key("paused").value(board.isPaused());
  json.key("pickCount").value(board.pickCount);
  // Both picks are written whatever pickCount says, so read them together with it.
  json.key("firstPick");
  writeCell(json, board.firstPick);
  json.key("secondPick");
  writeCell(json, board.secondPick);
  json.key("shuffleRetries").value(board.shuffleRetries);
  json.key("timerStopped").value(board.timerStopped);
  json.key("clock").value(clock);
  json.key("coinLabel");
  board.coinLabel != nullptr ? json.value(board.coinLabel->getString()) : json.null();
  json.key("cards");
  writeCards(json, board);
  json.key("buttons");
  writeButtons(json, board);
  json.endObject();
}

}  // namespace

void addBoardStateKey(Driver& driver) {
  driver.addStateKey("board", [](JsonOut& json) {
    const PlayAreaScene* board = runningBoard();
    // writeBoard returns nothing, so null()'s result is cast to void to give both branches the
    // same type.
    board != nullptr ? writeBoard(json, *board) : void(json.null());
  });
}

}  // namespace sim
