#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "board/PlayAreaScene.hpp"
#include "screens/CoinScene.hpp"

namespace engine {
class Node;
}

namespace keyboard {

// The lines a screen reader says about the game: it compares the board, the coin popup's videos and
// the coin balance with what it saw at its last look and turns each change into one line (a pick, a
// match, a mismatch, a re-deal, a hint with where its cards lie, a video starting or ending), and
// takes the lines the focus gives it (a new screen or popup, a focus step, a key's answer).
// A change of the coin balance joins the line of the event that made it. Each event is said once.
class Announcer {
 public:
  // Looks at the board in play (null when none is) and queues a line for each change since the
  // last look. Returns the first card of a hint shown since then (null when none was).
  const engine::Node* watchBoard(const PlayAreaScene* board);
  // Looks at the coin popup the focus is in (null when none is) and queues a line for each of its
  // videos that started or ended, or found none ready, since the last look.
  void watchCoinPopup(const CoinScene* popup);
  // A new screen or popup has the focus: its title, then what the focus rests on.
  void ownerChanged(const std::string& title, const std::string& focusLabel);
  // The focus moved to an element with this label.
  void focusMoved(const std::string& label);
  // A line of its own: the answer to a key, or why it did nothing.
  void say(const std::string& line);
  // Ends one look: adds the coin balance to the look's first line when it changed (a line of its
  // own when nothing else was said), hands the lines to the listener and keeps them for takeLines.
  void flush(std::int64_t coins);

  // The lines said since the last call, oldest first (at most kKeptLines).
  std::vector<std::string> takeLines();
  // Hears every line as it is said (the web page's live region).
  void setListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

  static constexpr std::size_t kKeptLines = 200;

 private:
  struct BoardLook {
    const PlayAreaScene* board = nullptr;
    std::int32_t pickCount = 0;
    CardCell firstPick;
    bool touchLocked = false;
    std::int32_t cardsLeft = 0;
    std::vector<int> faces;  // per cell, -1 where no card is
    const engine::Node* hinted[2] = {};
  };
  static BoardLook look(const PlayAreaScene* board);

  // A line waiting for the end of the look; the coin balance goes between its text and its tail.
  struct Pending {
    std::string text;
    std::string tail;
  };

  BoardLook board_;
  const CoinScene* coinPopup_ = nullptr;
  CoinScene::VideoLog videos_;
  std::vector<Pending> pending_;
  bool coinsKnown_ = false;
  std::int64_t coins_ = 0;
  std::deque<std::string> lines_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace keyboard
