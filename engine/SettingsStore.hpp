#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/SettingsBackend.hpp"

namespace engine {

// The persistent settings: booleans and integers by key. Reads and writes work on memory; flush()
// commits every value to the backend in one step. Absent keys read as false or 0.
class SettingsStore {
 public:
  // The process-wide store. Unless install() chose another backend, it keeps "settings.txt" in
  // FileUtils' writable path. resetInstance() drops it unflushed (tests, a relaunch).
  static SettingsStore& getInstance();
  static void install(std::unique_ptr<SettingsBackend> backend);
  static void resetInstance();

  // Loads the stored values at once. A damaged copy is logged and moved aside, never overwritten,
  // and the store starts empty. A copy that cannot be read (no permission, not a file) is not
  // damage: it is logged and left as it is, the store starts empty, and no flush of this run
  // writes over it.
  explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A key is any non-empty text without whitespace or control characters; another key is a
  // programming error (asserted, logged, and ignored in release builds). A value written as the
  // other kind reads as its number: true is 1, any non-zero integer is true.
  bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
  int getIntegerForKey(std::string_view key, int defaultValue = 0) const;
  void setBoolForKey(std::string_view key, bool value);
  void setIntegerForKey(std::string_view key, int value);

  // Commits the values. Returns true when the stored copy now holds them all (written now, or
  // nothing changed since the last write). On failure the values stay in memory for the next
  // flush, and the failure is logged once until a flush succeeds again.
  bool flush();

  bool hasUnflushedChanges() const { return dirty_; }

  // Asked before every store whether this game may still write the settings (it still owns the
  // data folder); false, with the reason, stops that store as a failed one would. Process-wide, so
  // a store made again (a relaunch) keeps it; empty: every store goes ahead.
  using StoreCheck = std::function<bool(std::string& reason)>;
  static void setStoreCheck(StoreCheck check);
  // Called when a store failed for want of room, to give up what the game can do without (a copy
  // of files it can read elsewhere); returns true when it freed anything, and the store is tried
  // once more. Process-wide; empty: nothing is given up.
  using RoomMaker = std::function<bool()>;
  static void setRoomMaker(RoomMaker makeRoom);

  // The text a flush would store now; and its inverse, which fails with a reason for damaged text.
  // The text is
  //   velmora-settings 1
  //   b ForFirstTime 1
  //   i TotaleCoins 100
  //   sum 1c2d3e4f
  // with the keys in sorted order and "sum" the FNV-1a hash of every byte before that line, so a
  // damaged copy is recognised.
  std::string serialize() const;
  struct Entry {
    bool isBool = false;
    int value = 0;
  };
  static std::optional<std::map<std::string, Entry, std::less<>>> parse(std::string_view text,
                                                                        std::string& reason);

  static bool isValidKey(std::string_view key);

  // What the "sum" line holds for `bytes`: their FNV-1a hash as eight lowercase hex digits.
  static std::string checksum(std::string_view bytes);

 private:
  void load();
  bool checkKey(std::string_view key) const;

  std::unique_ptr<SettingsBackend> backend_;
  std::map<std::string, Entry, std::less<>> values_;
  bool dirty_ = false;
  bool mustMoveAside_ = false;  // a damaged copy is still in place and must not be overwritten
  bool mustNotStore_ = false;   // the stored copy could not be read and must not be overwritten
  bool failureLogged_ = false;
};

}  // namespace engine
