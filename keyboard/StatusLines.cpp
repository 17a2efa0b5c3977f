/*
 * Builds, on request, the sentences that tell a keyboard player how the game stands, where the
 * focus is and which keys work. The status line picks its form from the dynamic type of the
 * scope's screen and mixes that object's fields with global state such as the level, mode and
 * page. The focus line works from the scope's element list instead, and the key list is fixed
 * text.
 */
#include "keyboard/StatusLines.hpp"

#include <algorithm>

#include "app/NativeInterface.hpp"
#include "app/PlayerState.hpp"
#include "board/LevelLayout.hpp"
#include "board/PlayAreaScene.hpp"
#include "engine/Layer.hpp"
#include "keyboard/CardPlace.hpp"
#include "keyboard/FocusScope.hpp"
#include "screens/LevelScreen.hpp"

namespace keyboard {
namespace {

std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The clock as the heads-up display shows it, in words.
std::string clockOf(const PlayAreaScene& board) {
  // The clock is kept as separate decimal digits: tens 0 and units 1 for minutes, 0 and 5 for
  // seconds, read "Time 1 minute 5 seconds".
  const int minutes = board.minTens * 10 + board.minUnits;
  const int seconds = board.secTens * 10 + board.secUnits;
  return "Time " + counted(minutes, "minute", "minutes") + " " + counted(seconds, "second", "seconds");
}

}  // namespace

std::string statusLine(const FocusScope& scope) {
  const std::string coins = std::to_string(NativeInterface::GetCoins()) + " coins";
  // The cast gives null for another kind of screen, or for no screen, and control falls through to
  // the shorter lines.
  if (const auto* board = dynamic_cast<const PlayAreaScene*>(scope.screen)) {
    std::string line =
        "Level " + std::to_string(WhichLevel) + (IsTimerMode ? ", timer mode. " : ", arcade mode. ");
    line += board->cardsLeft > 0 ? std::to_string(board->cardsLeft) + " tiles left. " : "No tiles left. ";
    if (IsTimerMode) {
      line += clockOf(*board) + ". ";
    }
    return line + coins;
  }
  if (dynamic_cast<const LevelScreen*>(scope.screen) != nullptr) {
    // Clamping keeps the spoken page within the real ones, so a page variable of 0 reads as page
    // 1.
    return "Page " + std::to_string(std::clamp(CureentPageLavelScene2, 1, kLevelPageCount)) + " of " +
           std::to_string(kLevelPageCount) + (IsTimerMode ? ", timer mode. " : ", arcade mode. ") + coins;
  }
  return coins;
}

std::string whereLine(const FocusScope& scope, int index) {
  std::string line = scope.labelOf(index);
  // The range test comes before the cast to size_t, which would turn -1 into a huge index.
  if (index >= 0 && index < static_cast<int>(scope.elements.size()) && scope.board != nullptr) {
    const FocusElement& element = scope.elements[static_cast<size_t>(index)];
    if (element.target.kind == FocusTarget::Kind::Card) {
      line += ", " + placeOfCard(*scope.board, element.target.cell);
    }
  }
  return line;
}

std::string keysLine() {
  return "Keys: the arrows and Tab move, Return or Space uses, H hint, S shuffle, P pause, F1 help, "
         "L where the focus is, I tiles, time and coins, Escape back (in a browser, its Back button)";
}

}  // namespace keyboard
