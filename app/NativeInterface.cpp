/*
 * Connects game code to the settings store, the analytics service and the platform side's static
 * methods. Balance changes share one path: GetCoins reads the stored value, the result is formed
 * in 64 bits, saturated narrows it, and writeBalance stores and flushes it. The platform calls
 * look up their method first, return without calling if the lookup fails, and release what they
 * hold after the call.
 */
#include "app/NativeInterface.hpp"

#include <climits>
#include <cmath>
#include <cstdint>

#include "app/PlayerState.hpp"
#include "engine/Log.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/StaticCall.hpp"
#include "platform/AppActivity.hpp"
#include "platform/Services.hpp"

namespace {

int saturated(std::int64_t value) {
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

void writeBalance(int balance) {
  engine::SettingsStore& settings = engine::SettingsStore::getInstance();
  settings.setIntegerForKey(kTotaleCoinsKey, balance);
  settings.flush();
}

// NaN must be caught first: it fails both range comparisons and would reach the cast, which is
// undefined for it as it is for values out of range. 12.9 gives 12 and -12.9 gives -12.
std::int64_t truncatedScore(float score) {
  if (std::isnan(score)) {
    return 0;
  }
  // 2^63 is exactly representable as a float; anything at or beyond it does not fit.
  constexpr float kLimit = 9223372036854775808.0f;
  if (score >= kLimit) {
    return INT64_MAX;
  }
  // Strictly less, because -2^63 itself is INT64_MIN and converts exactly.
  if (score < -kLimit) {
    return INT64_MIN;
  }
  return static_cast<std::int64_t>(score);  // the conversion truncates toward zero
}

}  // namespace

int NativeInterface::GetCoins() {
  const int stored = engine::SettingsStore::getInstance().getIntegerForKey(kTotaleCoinsKey);
  // The game never takes the balance below 0, so a negative one was written by something else.
  if (stored < 0) {
    engine::logWarningOnce("The stored coin balance %d is below 0: read as 0", stored);
    return 0;
  }
  return stored;
}

void NativeInterface::AddCoins(int amount) {
  const int balance = GetCoins();
  // Widened before adding, so INT_MAX + 1 becomes 2147483648 and is stored as INT_MAX rather than
  // overflowing.
  writeBalance(saturated(static_cast<std::int64_t>(balance) + amount));
}

void NativeInterface::DeductCoins(int amount) {
  const int balance = GetCoins();
  // There is no floor at 0 here: 100 minus 150 stores -50, which GetCoins then reads as 0.
  writeBalance(saturated(static_cast<std::int64_t>(balance) - amount));
}

void NativeInterface::GASetScreen(const std::string& name) {
  platform::AnalyticsService& analytics = platform::analytics();
  analytics.setScreenName(name);
  analytics.dispatch();
}

void NativeInterface::OpenURL(const std::string& link) {
  engine::log("%s, str : %s", "OpenURL", link.c_str());
  engine::StaticMethodInfo info;
  if (!engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass, platform::kOpenUrlMethod,
                                               platform::kOpenUrlSignature)) {
    return;
  }
  const engine::PlatformString* text = engine::StaticCall::newString(link);
  engine::StaticCall::callStaticVoidMethod(info, {text});
  engine::StaticCall::releaseString(text);
  engine::StaticCall::releaseClass(info);
}

void NativeInterface::OpenShareActivityWithScore(float score) {
  engine::StaticMethodInfo info;
  if (!engine::StaticCall::getStaticMethodInfo(info, platform::kAppActivityClass, platform::kShareMethod,
                                               platform::kShareSignature)) {
    return;
  }
  engine::StaticCall::callStaticVoidMethod(info, {truncatedScore(score)});
  engine::StaticCall::releaseClass(info);
}
