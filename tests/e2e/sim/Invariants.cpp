/*
 * Turns a JSON state of the game into a list of readable faults, which stays empty when every rule
 * holds. The board check goes over the cards twice, first to record which cells are occupied and
 * then to judge each card against its neighbours. The popup check counts popups by kind and
 * compares them with the flags, the cards left and the pause state. invariantFaults joins both
 * lists and adds the sign of the balance. Those functions keep nothing between calls, whereas
 * CoinWatch carries the last balance and mode, so it must be shown the states in the order they
 * occur.
 */
#include "tests/e2e/sim/Invariants.hpp"

#include <array>
#include <cstdio>
#include <map>

namespace e2e {
namespace {

constexpr int kLayers = 4;
constexpr int kRows = 7;
constexpr int kColumns = 13;

// Flattens a cell into 0 to 363: (1, 2, 3) gives 91 + 26 + 3 = 120 and (3, 6, 12) gives 363. The
// coordinates must be in range, since column 13 of row 0 would give 13, the index of column 0 in
// row 1.
int cellIndex(int layer, int row, int column) {
  return layer * kRows * kColumns + row * kColumns + column;
}

std::string cellName(int layer, int row, int column) {
  char text[48];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", layer, row, column);
  return text;
}

// What the timer mode pays for a level: by the clock's whole minutes when it ended.
bool isTimerReward(int coins) {
  // The divisions are integer divisions that drop the remainder, so 1500 / 7 is 214 and 1500 / 9
  // is 166. The match must be exact, and the clock itself is not consulted.
  for (const int reward : {500, 1500 / 4, 1500 / 5, 1500 / 6, 1500 / 7, 1500 / 8, 1500 / 9, 100}) {
    if (coins == reward) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> boardInvariantFaults(const Json& state) {
  std::vector<std::string> faults;
  const Json& board = state["board"];
  // Without a board there is nothing to check, which counts as no fault.
  if (board.isNull()) {
    return faults;
  }
  const Json& cards = board["cards"];
  std::array<bool, kLayers * kRows * kColumns> occupied{};
  int inGrid = 0;
  for (const Json& card : cards.items()) {
    const int layer = card["layer"].asInt();
    const int row = card["row"].asInt();
    const int column = card["column"].asInt();
    // The range is tested before the cell is used as an index; a card that fails is reported and
    // left out of the inGrid count.
    if (layer < 0 || layer >= kLayers || row < 0 || row >= kRows || column < 0 || column >= kColumns) {
      faults.push_back("a card outside the grid");
      continue;
    }
    const int grid = card["inGrid"].asInt();
    // Any other value is reported and the cell then counts as empty, which can also bring up the
    // cardsLeft fault below.
    if (grid != 0 && grid != 1) {
      faults.push_back("a cell holds " + std::to_string(grid));
    }
    if (grid == 1) {
      occupied[static_cast<std::size_t>(cellIndex(layer, row, column))] = true;
      ++inGrid;
    }
  }
  const int cardsLeft = board["cardsLeft"].asInt();
  if (cardsLeft != inGrid) {
    faults.push_back("cardsLeft " + std::to_string(cardsLeft) + " but " + std::to_string(inGrid) +
                     " cells hold a card");
  }
  // Comparing with 0 rather than 1 also catches a negative odd count, because -1 % 2 is -1 in C++.
  if (cardsLeft % 2 != 0) {
    faults.push_back("an odd cardsLeft " + std::to_string(cardsLeft));
  }

  const int pickCount = board["pickCount"].asInt();
  if (pickCount < 0 || pickCount > 2) {
    faults.push_back("pickCount " + std::to_string(pickCount));
  }
  int picked = 0;
  std::array<int, 42> classCount{};
  // Whether a card is free depends on cells that may come later in the list, so this pass can
  // start only once occupied is complete.
  for (const Json& card : cards.items()) {
    if (card["inGrid"].asInt() != 1) {
      continue;
    }
    const int layer = card["layer"].asInt();
    const int row = card["row"].asInt();
    const int column = card["column"].asInt();
    const std::string cell = cellName(layer, row, column);
    // A card is covered by the cell with the same row and column one layer up; the top layer, 3,
    // has nothing above it.
    const bool covered =
        layer < kLayers - 1 && occupied[static_cast<std::size_t>(cellIndex(layer + 1, row, column))];
    // Both side neighbours must be present to hold a card. With column 4 filled and column 6
    // empty, the card in column 5 is not held; cards in columns 0 and 12 never are.
    const bool held = column > 0 && column < kColumns - 1 &&
                      occupied[static_cast<std::size_t>(cellIndex(layer, row, column - 1))] &&
                      occupied[static_cast<std::size_t>(cellIndex(layer, row, column + 1))];
    const bool free = !covered && !held;
    const int opacity = card["opacity"].asInt();
    const bool isPicked = card["picked"].asBool();
    if (isPicked) {
      ++picked;
      // A picked card has the same opacity as a blocked one, 254, so opacity alone cannot tell
      // them apart and the picked flag has to be read first.
      if (!free || opacity != 254) {
        faults.push_back("picked card " + cell + " is not a free card at opacity 254");
      }
      if (card["marker"].asInt() == 0) {
        faults.push_back("picked card " + cell + " carries no marker");
      }
    } else {
      if (opacity != (free ? 255 : 254)) {
        faults.push_back("card " + cell + " has opacity " + std::to_string(opacity) + " but is " +
                         (free ? "free" : "blocked"));
      }
      // Equality covers both wrong combinations: a free card with an overlay and a blocked card
      // without one.
      if (card["overlay"].asBool() == free) {
        faults.push_back("card " + cell + (free ? " is free but shaded" : " is blocked but not shaded"));
      }
      if (card["marker"].asInt() != 0) {
        faults.push_back("card " + cell + " carries a pick marker but is not picked");
      }
    }
    const int tag = card["tag"].asInt();
    // The class is used as an index into classCount, so only 0 to 41 may be counted.
    if (tag >= 0 && tag < 42) {
      ++classCount[static_cast<std::size_t>(tag)];
    } else {
      faults.push_back("card " + cell + " has match class " + std::to_string(tag));
    }
  }
  if (picked != pickCount) {
    faults.push_back(std::to_string(picked) + " cards picked but pickCount " + std::to_string(pickCount));
  }
  for (std::size_t tag = 0; tag < classCount.size(); ++tag) {
    // An even cardsLeft does not imply this: one card each of two classes makes cardsLeft 2, yet
    // neither card has a partner.
    if (classCount[tag] % 2 != 0) {
      faults.push_back("match class " + std::to_string(tag) + " is left an odd number of times");
    }
  }
  return faults;
}

std::vector<std::string> popupFlagFaults(const Json& state) {
  std::vector<std::string> faults;
  const Json& globals = state["globals"];
  const bool pauseFlag = globals["IsPauseScene"].asBool();
  const bool coinFlag = globals["IsCoinScene"].asBool();
  const bool victoryFlag = globals["IsVictoryScene"].asBool();
  // A scene change takes the popups with their scene; the buttons that start one clear the flags first.
  const bool sceneChanging = state["transition"].asBool() || state["sceneChangeWaiting"].asBool();
  const std::string scene = state["scene"].asString();

  // Popups of each kind: all that are open, and those not on their way out.
  std::map<std::string, int> open;
  std::map<std::string, int> up;
  for (const std::string& name : state["popups"].strings()) {
    ++open[name];
    ++up[name];
  }
  for (const std::string& name : state["closingPopups"].strings()) {
    // A name that is not open starts at 0 through operator[] and drops to -1, which is the fault.
    // With two open and one closing, the count goes from 2 to 1. Since an entry can reach 0 or
    // below, isUp tests the value and not just the key.
    if (--up[name] < 0) {
      faults.push_back("a closing " + name + " popup that is not open");
    }
  }
  for (const auto& [name, count] : up) {
    if (count > 1) {
      faults.push_back(std::to_string(count) + " " + name + " popups are up at once");
    }
  }
  if (!open.empty() && scene != "PlayAreaScene") {
    faults.push_back("a popup is open over " + scene);
  }
  auto isOpen = [&open](const char* name) { return open.count(name) != 0; };
  auto isUp = [&up](const char* name) { return up.count(name) != 0 && up.at(name) > 0; };

  // The pause flag must already be clear once the popup starts to close, hence isUp here; the coin
  // flag below may lag, so it is tested with isOpen.
  if (pauseFlag && !isUp("PauseScene")) {
    faults.push_back(isOpen("PauseScene") ? "IsPauseScene is set but the pause popup is closing"
                                          : "IsPauseScene is set but no pause popup is open");
  }
  if (!pauseFlag && isUp("PauseScene") && !sceneChanging) {
    faults.push_back("the pause popup is open but IsPauseScene is clear");
  }
  // The coin popup clears its flag only when it starts to shrink, 0.3 s after its close button.
  if (coinFlag && !isOpen("CoinScene")) {
    faults.push_back("IsCoinScene is set but no coin popup is open");
  }
  if (!coinFlag && isUp("CoinScene") && !sceneChanging) {
    faults.push_back("the coin popup is open but IsCoinScene is clear");
  }
  // There is no rule for the reverse case, because the victory flag may be set before the popup
  // appears or stay set on another screen.
  if (!victoryFlag && isOpen("GameOverScene") && !sceneChanging) {
    faults.push_back("the level-complete popup is open but IsVictoryScene is clear");
  }

  const Json& board = state["board"];
  // The flag rules above apply on every screen; the ones below need a board.
  if (board.isNull()) {
    return faults;
  }
  const int cardsLeft = board["cardsLeft"].asInt();
  if (victoryFlag && cardsLeft != 0) {
    faults.push_back("IsVictoryScene is set on a board with " + std::to_string(cardsLeft) + " cards left");
  }
  if (isOpen("GameOverScene") && cardsLeft != 0) {
    faults.push_back("the level-complete popup is open with " + std::to_string(cardsLeft) + " cards left");
  }
  if (!globals["ShowHint"].asBool()) {
    faults.push_back("a board runs but ShowHint is clear");
  }
  const bool paused = board["paused"].asBool();
  // While such a popup is closing, the board may be paused or running: this rule looks only at
  // popups still up, and the next accepts any that is open, closing or not.
  if (!paused && (isUp("PauseScene") || isUp("HintPopup") || isUp("CoinScene"))) {
    faults.push_back("a pause, help or coin popup is open but the board is not paused");
  }
  if (paused && !isOpen("PauseScene") && !isOpen("HintPopup") && !isOpen("CoinScene")) {
    faults.push_back("the board is paused with no pause, help or coin popup open");
  }
  return faults;
}

std::vector<std::string> invariantFaults(const Json& state) {
  std::vector<std::string> faults = boardInvariantFaults(state);
  for (std::string& fault : popupFlagFaults(state)) {
    faults.push_back(std::move(fault));
  }
  const Json& coins = state["settings"]["TotaleCoins"];
  // A state without a balance is skipped rather than read as a number.
  if (!coins.isNull() && coins.asInt() < 0) {
    faults.push_back("a negative coin balance " + std::to_string(coins.asInt()));
  }
  return faults;
}

void CoinWatch::remember(const Json& state) {
  const Json& coins = state["settings"]["TotaleCoins"];
  // A state without a balance keeps the last known one, so the next comparison spans the gap.
  if (!coins.isNull()) {
    balance_ = coins.asInt();
  }
  timerMode_ = state["globals"]["IsTimerMode"].asBool();
}

std::string CoinWatch::look(const Json& state) {
  const Json& coins = state["settings"]["TotaleCoins"];
  if (coins.isNull()) {
    // Not launched: no balance to compare.
    timerMode_ = state["globals"]["IsTimerMode"].asBool();
    return {};
  }
  // The old balance and mode are copied first because remember overwrites both.
  const int before = balance_;
  const bool timerMode = timerMode_;
  const int after = coins.asInt();
  const int change = after - before;
  // Remembering comes before the verdict, so a bad change is reported once and the next one is
  // measured from the new balance.
  remember(state);
  // Each step may hold one change only: a hint and a video between two looks add up to -80, which
  // is reported.
  if (change == 0 || change == -100 || change == 20 || (timerMode ? isTimerReward(change) : change == 300)) {
    return {};
  }
  return "the balance went from " + std::to_string(before) + " to " + std::to_string(after) + " (" +
         (timerMode ? "timer" : "arcade") + " mode)";
}

}  // namespace e2e
