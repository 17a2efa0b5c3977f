#pragma once

#include "engine/DataFolderLock.hpp"

namespace desktop {

// Makes this game the owner of its data folder, held in `lock` for as long as it lives. When
// another game owns it, says so on standard error and in a message box (once the player has seen
// it) and returns false: the game must end; so it does when something that is no regular file (a
// folder, a link) stands at the lock's name. A folder that cannot be locked at all is logged and
// played on. Once owned, every save first checks that the folder is still this game's.
bool ownDataFolder(engine::DataFolderLock& lock);

}  // namespace desktop
