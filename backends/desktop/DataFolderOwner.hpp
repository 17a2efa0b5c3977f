#pragma once

#include "engine/DataFolderLock.hpp"

namespace desktop {

// Makes this game the owner of its data folder, held in `lock` for as long as it lives. When
// another game owns it, says so on standard error and in a message box (once the player has seen
// it) and returns false: the game must end. A folder that cannot be locked at all is logged and
// played on.
bool ownDataFolder(engine::DataFolderLock& lock);

}  // namespace desktop
