/*
 * Turns changes in the game into lines for a screen reader. The watchers compare the board and the
 * coin popup with the snapshot of the previous look and queue a line for what changed; focus and
 * title changes are queued directly. Flushing works the coin balance into the queue, then passes
 * each line to the listener and keeps it until it is taken. What should be heard together must be
 * queued before the same flush.
 */
#include "keyboard/Announcer.hpp"

#include <utility>

#include "board/CardFaces.hpp"
#include "engine/Sprite.hpp"
#include "keyboard/CardPlace.hpp"

namespace keyboard {
namespace {

// Flattens a cell into one index, columns running fastest: cell (0, 0, 5) is 5, and (0, 1, 0) is
// kBoardColumns.
int cellIndex(int layer, int row, int column) {
  return (layer * kBoardRows + row) * kBoardColumns + column;
}

std::string faceOf(const engine::Node* card) {
  return card != nullptr ? spokenNameOfFace(faceOfCard(*card)) : std::string("a tile");
}

// A hinted card's face and where it lies.
std::string hintedCard(const PlayAreaScene& board, const engine::Node* card) {
  const std::optional<CardCell> cell = cellOfCard(board, card);
  // A card that is no longer found in a cell is named by its face alone.
  return faceOf(card) + (cell ? ", " + placeOfCard(board, *cell) : std::string());
}

std::string videoEnd(platform::VideoFinishResult result) {
  switch (result) {
    case platform::VideoFinishResult::Completed:
      return "Video watched";
    case platform::VideoFinishResult::Skipped:
      return "Video skipped";
    case platform::VideoFinishResult::Error:
      // Leaves the switch for the general line below, which also answers for a value outside the
      // listed ones.
      break;
  }
  return "The video stopped";
}

}  // namespace

// Takes a snapshot that can outlive the cards: faces are copied as numbers, and hinted cards are
// kept as pointers that later looks only compare, never follow.
Announcer::BoardLook Announcer::look(const PlayAreaScene* board) {
  BoardLook seen;
  seen.board = board;
  if (board == nullptr) {
    return seen;
  }
  seen.pickCount = board->pickCount;
  seen.firstPick = board->firstPick;
  seen.touchLocked = board->touchLocked;
  seen.cardsLeft = board->cardsLeft;
  // -1 marks a cell without a card, so that a removed card can be told from one whose face
  // changed.
  seen.faces.assign(static_cast<size_t>(kBoardLayers * kBoardRows * kBoardColumns), -1);
  for (int layer = 0; layer < kBoardLayers; ++layer) {
    for (int row = 0; row < kBoardRows; ++row) {
      for (int column = 0; column < kBoardColumns; ++column) {
        const engine::Sprite* card = board->cardSprites[layer][row][column];
        if (board->cardGrid[layer][row][column] != 0 && card != nullptr) {
          seen.faces[static_cast<size_t>(cellIndex(layer, row, column))] = faceOfCard(*card);
        }
      }
    }
  }
  // The markers use slots 1 and 2, the snapshot 0 and 1. The marker's parent is the hinted card.
  for (int slot = 0; slot < 2; ++slot) {
    const engine::Sprite* marker = board->hintMarkers[slot + 1];
    seen.hinted[slot] = marker != nullptr ? marker->getParent() : nullptr;
  }
  return seen;
}

const engine::Node* Announcer::watchBoard(const PlayAreaScene* board) {
  BoardLook now = look(board);
  const BoardLook& before = board_;
  // A board not seen in the previous look only sets the baseline, so its starting state is not
  // read out as changes. Past this point both looks are of the same board and their face lists
  // have the same length.
  if (board == nullptr || before.board != board) {
    board_ = std::move(now);
    return nullptr;
  }
  if (before.pickCount == 0 && now.pickCount == 1) {
    const CardCell& cell = now.firstPick;
    pending_.push_back({"Picked " + faceOf(board->cardSprites[cell.layer][cell.row][cell.column]), {}});
  }
  // The lock going on is taken as the moment a pair is judged, and the card count tells the
  // outcome: from 36 to 34 gives "Matched. 34 tiles left", while an unchanged count gives "Not a
  // match".
  if (!before.touchLocked && now.touchLocked) {
    if (now.cardsLeft < before.cardsLeft) {
      pending_.push_back({now.cardsLeft == 0 ? std::string("Matched. No tiles left")
                                             : "Matched. " + std::to_string(now.cardsLeft) + " tiles left",
                          {}});
    } else {
      pending_.push_back({"Not a match", {}});
    }
  }
  // A re-deal gives the cards still on the board new faces.
  bool redealt = false;
  // Only cells that hold a card in both looks count: 5 to 9 is a re-deal, 5 to -1 is a card taken
  // away. One such cell is enough.
  for (size_t i = 0; i < now.faces.size() && !redealt; ++i) {
    redealt = now.faces[i] >= 0 && before.faces[i] >= 0 && now.faces[i] != before.faces[i];
  }
  if (redealt) {
    pending_.push_back({"Tiles re-dealt", {}});
  }
  const engine::Node* hinted = nullptr;
  // Both markers must be on cards and at least one must have moved, so a hint that stays up is
  // announced once. The first card is returned to the caller.
  if (now.hinted[0] != nullptr && now.hinted[1] != nullptr &&
      (now.hinted[0] != before.hinted[0] || now.hinted[1] != before.hinted[1])) {
    pending_.push_back(
        {"Hint: " + hintedCard(*board, now.hinted[0]) + ", and " + hintedCard(*board, now.hinted[1]), {}});
    hinted = now.hinted[0];
  }
  // Replaced last, because the earlier look is a reference to this member and the comparisons
  // above still need the old values.
  board_ = std::move(now);
  return hinted;
}

void Announcer::watchCoinPopup(const CoinScene* popup) {
  // A popup just opened may already carry counts, so they are taken as the baseline without a
  // line. With no popup the counts go back to their defaults.
  if (popup == nullptr || popup != coinPopup_) {
    coinPopup_ = popup;
    videos_ = popup != nullptr ? popup->videoLog : CoinScene::VideoLog{};
    return;
  }
  const CoinScene::VideoLog& now = popup->videoLog;
  // The log holds running counts, so a rise since the last look means something happened; two
  // rises between looks still give one line. "Started" is tested before "finished" so that a video
  // that did both is told in that order.
  if (now.noneReady > videos_.noneReady) {
    pending_.push_back({"No video to show now. Try again later", {}});
  }
  if (now.failed > videos_.failed) {
    pending_.push_back({"The video could not be shown", {}});
  }
  if (now.started > videos_.started) {
    pending_.push_back({"The video is playing", {}});
  }
  if (now.finished > videos_.finished) {
    pending_.push_back({videoEnd(now.lastResult), {}});
  }
  videos_ = now;
}

void Announcer::ownerChanged(const std::string& title, const std::string& focusLabel) {
  // The title and the focus label stay apart until the flush, which may put the coin balance
  // between them.
  pending_.push_back({title, focusLabel});
}

void Announcer::focusMoved(const std::string& label) {
  if (!label.empty()) {
    pending_.push_back({label, {}});
  }
}

void Announcer::say(const std::string& line) {
  if (!line.empty()) {
    pending_.push_back({line, {}});
  }
}

void Announcer::flush(std::int64_t coins) {
  // The first flush only learns the balance. Later, 100 to 150 gives "You earned 50 coins, 150 in
  // all", and 150 to 120 gives "120 coins left".
  if (coinsKnown_ && coins != coins_) {
    const std::string balance = coins > coins_ ? "You earned " + std::to_string(coins - coins_) + " coins, " +
                                                     std::to_string(coins) + " in all"
                                               : std::to_string(coins) + " coins left";
    if (pending_.empty()) {
      pending_.push_back({balance, {}});
    } else {
      // The balance joins the first waiting line ahead of its tail: title "Shop" with label
      // "Close" becomes "Shop. You earned 50 coins, 150 in all. Close".
      Pending& first = pending_.front();
      first.text += (first.text.empty() ? "" : ". ") + balance;
    }
  }
  coinsKnown_ = true;
  coins_ = coins;
  for (Pending& waiting : pending_) {
    std::string line = std::move(waiting.text);
    if (!waiting.tail.empty()) {
      line += (line.empty() ? "" : ". ") + waiting.tail;
    }
    // The listener hears the line before it is moved into the kept list, since the move leaves the
    // local string without its text. Beyond kKeptLines the oldest line is dropped.
    if (listener_) {
      listener_(line);
    }
    lines_.push_back(std::move(line));
    if (lines_.size() > kKeptLines) {
      lines_.pop_front();
    }
  }
  pending_.clear();
}

std::vector<std::string> Announcer::takeLines() {
  // The strings are moved out, so the list has to be cleared at once; each line is handed over a
  // single time.
  std::vector<std::string> taken(std::make_move_iterator(lines_.begin()),
                                 std::make_move_iterator(lines_.end()));
  lines_.clear();
  return taken;
}

}  // namespace keyboard
