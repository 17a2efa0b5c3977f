/*
 * Puts a check before settings stores that asks the data folder's lock whether this game still
 * owns the folder; only a lost lock refuses the store.
 */
#include "engine/SaveOwnership.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/SettingsStore.hpp"

namespace engine {

void checkOwnershipBeforeSaves(DataFolderLock& lock) {
  SettingsStore::setStoreCheck([&lock](std::string& reason) {
    std::string why;
    switch (lock.confirm(why)) {
      case DataFolderLock::Confirmation::Held:
        return true;
      // Both cases let the store go ahead; the log only says what happened.
      case DataFolderLock::Confirmation::Retaken:
      case DataFolderLock::Confirmation::Unlocked:
        logWarning("The data folder's lock: %s", why.c_str());
        return true;
      case DataFolderLock::Confirmation::Lost:
        break;
    }
    reason = why + " now, so this game saves nothing more";
    return false;
  });
}

void stopCheckingSaves() {
  SettingsStore::setStoreCheck({});
}

}  // namespace engine
