#pragma once

#include <string>

namespace engine {

// Where the settings store keeps its text: a file on the desktop, the browser's storage on the
// web. The store owns the format; a backend only keeps one piece of text safe.
class SettingsBackend {
 public:
  enum class LoadStatus {
    Loaded,   // `text` holds what was stored
    Absent,   // nothing stored yet
    Damaged,  // what is stored is not settings text (far too large, say); `reason` says why
    Failed,   // something is stored but could not be read (no permission, not a file); `reason`
              // says why. It may be whole, so it is never written over in this run.
  };

  virtual ~SettingsBackend() = default;

  virtual LoadStatus load(std::string& text, std::string& reason) = 0;

  // Replaces the stored text in one step: whatever happens meanwhile (a crash, a power cut), what
  // is stored afterwards is the old text or the new one. Returns false with `reason` on failure.
  virtual bool store(const std::string& text, std::string& reason) = 0;
  // Whether the last failed store failed for want of room (a full disk or quota), which freeing
  // space can mend.
  virtual bool lastStoreLackedSpace() const { return false; }

  // Moves an unreadable or corrupt copy out of the way under a new name, so the next store
  // cannot overwrite it. Returns false with `reason` on failure.
  virtual bool moveAside(std::string& newName, std::string& reason) = 0;

  // How log lines name the stored copy (for a file, its path).
  virtual std::string describe() const = 0;
};

}  // namespace engine
