#pragma once

#include <string>

namespace engine {

// Makes one game at a time the owner of a data folder: an exclusive flock on a lock file in it,
// held while this object lives. Two games on one folder would each keep their own balance in
// memory and store it whole, so coins spent in one would come back with the other's next save.
// The kernel drops the lock when the holder's process ends in any way, so a lock left by a killed
// game is never in the way. The descriptor is not inherited by programs the game starts.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "velmora.lock";

  enum class Result {
    Acquired,     // this game owns the folder now
    HeldByOther,  // another running game owns it
    Failed,       // the lock file could not be made or locked; `reason` says why
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock of `folder` (a path ending in '/' or not), releasing any held before.
  Result acquire(const std::string& folder, std::string& reason);
  void release();
  bool isHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
