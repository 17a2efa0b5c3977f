#pragma once

#include <sys/types.h>

#include <string>

namespace engine {

// Makes one game at a time the owner of a data folder: an exclusive flock on a lock file in it,
// held while this object lives. Two games on one folder would each keep their own balance in
// memory and store it whole, so coins spent in one would come back with the other's next save.
// The kernel drops the lock when the holder's process ends in any way, so a lock left by a killed
// game is never in the way. The descriptor is not inherited by programs the game starts.
//
// A flock guards the file it was taken on, not the name: once the lock file (or the whole folder)
// has been removed or replaced, a second game would lock a new file at the same name. So before
// each save the owner confirms that the file at the name is still the one it holds.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "velmora.lock";

  enum class Result {
    Acquired,     // this game owns the folder now
    HeldByOther,  // another running game owns it
    NotRegular,   // something that is no regular file (a folder, a link) has the lock's name
    Failed,       // the lock file could not be made or locked; `reason` says why
  };

  // What confirm() found.
  enum class Confirmation {
    Held,      // the lock is still the file at its name (or no lock was ever held: nothing to confirm)
    Retaken,   // the file at the name was gone or another one; this game has locked it again
    Lost,      // another game holds the file now at the name: this game must not save again
    Unlocked,  // the file at the name was gone or another one and could not be locked: saving on
               // without a lock, as a game does that could not lock its folder at the start
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock of `folder` (a path ending in '/' or not), releasing any held before.
  Result acquire(const std::string& folder, std::string& reason);
  void release();
  bool isHeld() const { return fd_ >= 0; }

  // Checks that the held lock is still the file at its name (same device and inode), and when it
  // is not, takes the lock again on the file there now (making the folder again if it went).
  // Once Lost, every later call says Lost. `reason` says what happened for anything but Held.
  Confirmation confirm(std::string& reason);

 private:
  std::string folder_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool lost_ = false;
};

}  // namespace engine
