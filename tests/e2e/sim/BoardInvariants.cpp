/*
 * Judges one reported board state against the rules of a running board, and one coin change
 * against the amounts the game may pay or charge. A first pass over the cards marks which cells
 * are occupied. A second pass works out from those marks whether each card is free, then compares
 * the answer with the card's reported opacity, shading and marker. Faults are gathered as text, so
 * one call can name several broken rules.
 */
#include "tests/e2e/sim/BoardInvariants.hpp"

#include <array>

namespace e2e {
namespace {

constexpr int kLayers = 4;
constexpr int kRows = 7;
constexpr int kColumns = 13;

// Gives each cell its own slot: (1, 2, 3) becomes 91 + 26 + 3 = 120, and the last cell (3, 6, 12)
// becomes 363 of 364.
int cellIndex(int layer, int row, int column) {
  return layer * kRows * kColumns + row * kColumns + column;
}

}  // namespace

std::vector<std::string> boardInvariantFaults(const Json& state) {
  std::vector<std::string> faults;
  const Json& board = state["board"];
  // Without a board there is nothing to compare, and the coin balance goes unchecked too.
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
    if (layer < 0 || layer >= kLayers || row < 0 || row >= kRows || column < 0 || column >= kColumns) {
      faults.push_back("a card outside the grid");
      // Skipping here keeps the card out of the count and its index out of the occupancy array.
      continue;
    }
    const int grid = card["inGrid"].asInt();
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
  // In C++ -3 % 2 is -1, so comparing with 0 also catches negative odd counts.
  if (cardsLeft % 2 != 0) {
    faults.push_back("an odd cardsLeft " + std::to_string(cardsLeft));
  }

  const int pickCount = board["pickCount"].asInt();
  if (pickCount < 0 || pickCount > 2) {
    faults.push_back("pickCount " + std::to_string(pickCount));
  }
  int picked = 0;
  std::array<int, 42> classCount{};
  for (const Json& card : cards.items()) {
    if (card["inGrid"].asInt() != 1) {
      continue;
    }
    const int layer = card["layer"].asInt();
    const int row = card["row"].asInt();
    const int column = card["column"].asInt();
    const std::string cell =
        "(" + std::to_string(layer) + ", " + std::to_string(row) + ", " + std::to_string(column) + ")";
    // Only the same cell one layer up covers a card. The top layer is tested first, so no index
    // past the last layer is formed.
    const bool covered =
        layer < kLayers - 1 && occupied[static_cast<std::size_t>(cellIndex(layer + 1, row, column))];
    // A card is held only when both side neighbours are present. An edge column has one side open,
    // and its missing neighbour's index would land in another row.
    const bool held = column > 0 && column < kColumns - 1 &&
                      occupied[static_cast<std::size_t>(cellIndex(layer, row, column - 1))] &&
                      occupied[static_cast<std::size_t>(cellIndex(layer, row, column + 1))];
    const bool free = !covered && !held;
    const int opacity = card["opacity"].asInt();
    const bool isPicked = card["picked"].asBool();
    if (isPicked) {
      ++picked;
      // A picked card has the same opacity as a blocked one, so freedom has to come from the
      // occupied cells.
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
      // Shading must be the opposite of free, so equal values are the fault.
      if (card["overlay"].asBool() == free) {
        faults.push_back("card " + cell + (free ? " is free but shaded" : " is blocked but not shaded"));
      }
      if (card["marker"].asInt() != 0) {
        faults.push_back("card " + cell + " carries a pick marker but is not picked");
      }
    }
    const int tag = card["tag"].asInt();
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
    // An odd count would leave one card of the class without a partner.
    if (classCount[tag] % 2 != 0) {
      faults.push_back("match class " + std::to_string(tag) + " is left an odd number of times");
    }
  }
  if (state["settings"]["TotaleCoins"].asInt() < 0) {
    faults.push_back("a negative coin balance");
  }
  return faults;
}

std::string coinChangeFault(int before, int after, bool timerMode) {
  // These three changes pass in both modes.
  const int change = after - before;
  if (change == 0 || change == -100 || change == 20) {
    return {};
  }
  // Going from 100 to 250 passes only in timer mode. A hint and an arcade reward seen together
  // give +200 and are refused, so compare states often enough to separate them.
  if (timerMode ? (change >= 100 && change <= 500) : change == 300) {
    return {};
  }
  return "the balance went from " + std::to_string(before) + " to " + std::to_string(after);
}

}  // namespace e2e
