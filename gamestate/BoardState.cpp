/*
 * Turns the running board into one JSON object by reading the scene's own fields and sprites,
 * without changing them. The entry point looks the board up, writes the scalar fields and then
 * hands over to the walk through the card cells and to the named buttons. The writer is a stream:
 * a key goes out first and exactly one value must follow it, which is why the helpers that write a
 * box, a cell or a member come right after their key.
 */
#include "gamestate/BoardState.hpp"

#include <cstdio>
#include <cstdlib>

#include "board/PlayAreaScene.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "gamestate/NodeBox.hpp"
#include "gamestate/RunningBoard.hpp"
#include "platform/JsonOut.hpp"

namespace gamestate {
namespace {

void writeCell(platform::JsonOut& json, const CardCell& cell) {
  json.beginArray().value(cell.layer).value(cell.row).value(cell.column).endArray();
}

// The slot (1 or 2) whose sprite hangs on `card`, or 0.
int slotOn(engine::Sprite* const (&slots)[3], const engine::Sprite* card) {
  // Slot 0 is not looked at. A sprite counts only while the card is its direct parent, so a marker
  // that exists but hangs elsewhere gives 0; when both slots hang on the card, slot 1 wins.
  for (int slot = 1; slot <= 2; ++slot) {
    if (slots[slot] != nullptr && slots[slot]->getParent() == card) {
      return slot;
    }
  }
  return 0;
}

// The face a card shows: its name read as a number when above 0, else its tag (its class).
int faceOf(const engine::Sprite& card) {
  // atoi gives 0 for a name that does not start with a number, so "17" gives face 17, while an
  // empty name or "card" falls back to the tag.
  const int number = std::atoi(card.getName().c_str());
  return number > 0 ? number : card.getTag();
}

void writeCards(platform::JsonOut& json, const PlayAreaScene& board) {
  json.beginArray();
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = board.cardSprites[layer][row][column];
        // The sprite decides whether a cell is listed, not the grid. A card whose grid value has
        // changed but whose sprite is still there is written too, with that value under inGrid.
        if (card == nullptr) {
          continue;
        }
        const engine::Sprite* overlay = board.cardOverlays[layer][row][column];
        json.beginObject();
        json.key("layer").value(layer).key("row").value(row).key("column").value(column);
        json.key("inGrid").value(static_cast<int>(board.cardGrid[layer][row][column]));
        json.key("face").value(faceOf(*card));
        json.key("tag").value(card->getTag());
        json.key("name").value(card->getName());
        json.key("opacity").value(static_cast<int>(card->getOpacity()));
        json.key("visible").value(card->isVisible());
        json.key("overlay").value(overlay != nullptr && overlay->isVisible());
        json.key("picked").value(board.cardPicked[layer][row][column] == 1);
        json.key("scale").value(static_cast<double>(card->getScale()));
        json.key("marker").value(slotOn(board.pickMarkers, card));
        json.key("highlight").value(slotOn(board.hintMarkers, card));
        json.key("box");
        writeBox(json, *card);
        json.endObject();
      }
    }
  }
  json.endArray();
}

void writeRunningBoard(platform::JsonOut& json, const PlayAreaScene& board) {
  char clock[16];
  // The clock is kept as four separate digits: 0, 4, 3 and 7 give "04:37".
  std::snprintf(clock, sizeof clock, "%d%d:%d%d", board.minTens, board.minUnits, board.secTens,
                board.secUnits);
  json.beginObject();
  json.key("cardsLeft").value(board.cardsLeft);
  json.key("touchLocked").value(board.touchLocked);
  json.key("paused").value(board.isPaused());
  json.key("pickCount").value(board.pickCount);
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
  json.key("buttons").beginObject();
  for (const NamedMember& button : board.namedMembers()) {
    json.key(button.name);
    writeMember(json, button.node);
  }
  json.endObject();
  json.endObject();
}

}  // namespace

void writeBoard(platform::JsonOut& json) {
  const PlayAreaScene* board = runningBoard();
  // Both arms of the conditional must have type void, hence the cast around the null.
  board != nullptr ? writeRunningBoard(json, *board) : void(json.null());
}

}  // namespace gamestate
