/*
 * Translates the answers of the page's storage functions into the statuses, texts and reasons of
 * the settings interface, with take() copying and freeing the strings.
 */
#include "backends/web/LocalStorageSettingsBackend.hpp"

#include <cstdlib>
#include <string_view>

#include "backends/web/WebJs.hpp"

namespace web {
namespace {

// Takes a string the page allocated.
std::string take(char* text) {
  // Null becomes an empty string, and freeing null does nothing.
  std::string result = text != nullptr ? text : "";
  std::free(text);
  return result;
}

}  // namespace

engine::SettingsBackend::LoadStatus LocalStorageSettingsBackend::load(std::string& text,
                                                                      std::string& reason) {
  char* answer = nullptr;
  switch (velmoraStorageLoad(kName, &answer)) {
    case 0:
      return LoadStatus::Absent;
    case 1:
      text = take(answer);
      return LoadStatus::Loaded;
    // Any status but 0 and 1 is a failure, with the answer as its reason.
    default:
      reason = take(answer);
      return LoadStatus::Failed;
  }
}

bool LocalStorageSettingsBackend::store(const std::string& text, std::string& reason) {
  char* failure = velmoraStorageStore(kName, text.c_str());
  if (failure == nullptr) {
    return true;
  }
  reason = take(failure);
  return false;
}

bool LocalStorageSettingsBackend::moveAside(std::string& newName, std::string& reason) {
  const std::string answer = take(velmoraStorageMoveAside(kName));
  constexpr std::string_view kOk = "ok:";
  // "ok:old" gives the new name "old"; an answer without the prefix, even an empty one, is a
  // failure and becomes the reason.
  if (answer.starts_with(kOk)) {
    newName = answer.substr(kOk.size());
    return true;
  }
  reason = answer;
  return false;
}

}  // namespace web
