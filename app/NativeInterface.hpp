#pragma once

#include <string>

// The game's one doorway to what lies outside the engine: the coin balance in the settings store,
// the analytics service, and the platform side's static methods. Static operations only; no state.
class NativeInterface {
 public:
  // The coin balance (0 when it was never written).
  static int GetCoins();
  // Balance changes: read, write, flush. The result saturates at the ends of the int range instead
  // of wrapping round.
  static void AddCoins(int amount);
  static void DeductCoins(int amount);

  // Tells analytics which screen is shown and has it send its reports at once.
  static void GASetScreen(const std::string& name);

  // Asks the platform side to open a link (logged first); nothing happens without a platform side.
  static void OpenURL(const std::string& link);
  // Asks the platform side to offer sharing for a score, passed as a 64-bit integer truncated
  // toward zero (a NaN passes 0; values beyond the range pass its nearest end).
  static void OpenShareActivityWithScore(float score);

  NativeInterface() = delete;
};
