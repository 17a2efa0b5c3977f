#pragma once

#include "engine/DataFolderLock.hpp"

namespace engine {

// Makes every settings store first confirm that `lock` still owns the data folder (see
// DataFolderLock::confirm): a lock file removed or replaced meanwhile is taken again and said in
// the log, and once another game has taken the folder no store of this game goes ahead, so its
// balance cannot overwrite the other's. `lock` must outlive the stores, or be handed to
// stopCheckingSaves() before it goes.
void checkOwnershipBeforeSaves(DataFolderLock& lock);
void stopCheckingSaves();

}  // namespace engine
