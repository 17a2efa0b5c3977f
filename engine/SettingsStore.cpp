/*
 * Keeps settings as a sorted map in memory and exchanges it with a backend as checksummed text.
 * Building a store loads at once: parse() yields the whole map or a reason, and load() turns a
 * copy it must protect into flags that flush() obeys later. Setters only change the map and mark
 * it dirty; flush() asks the process-wide check and writes what serialize() gives. The check and
 * the room maker sit in slots outside the store, so replacing the store leaves both in place.
 */
#include "engine/SettingsStore.hpp"

#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/FileSettingsBackend.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

constexpr std::string_view kHeader = "velmora-settings 1";
constexpr const char* kFileName = "settings.txt";

std::unique_ptr<SettingsStore>& instanceSlot() {
  static std::unique_ptr<SettingsStore> instance;
  return instance;
}

SettingsStore::StoreCheck& storeCheckSlot() {
  static SettingsStore::StoreCheck check;
  return check;
}

SettingsStore::RoomMaker& roomMakerSlot() {
  static SettingsStore::RoomMaker makeRoom;
  return makeRoom;
}

// The views point into `text`, which parse() relies on to find where the last line begins. `text`
// must be empty or end in a newline: otherwise find() gives npos, end + 1 wraps to 0 and the loop
// would start over without end.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string lineReason(size_t index, const char* what) {
  return "line " + std::to_string(index + 1) + ": " + what;
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
  std::unique_ptr<SettingsStore>& slot = instanceSlot();
  if (!slot) {
    const std::string path = FileUtils::getInstance().getWritablePath() + kFileName;
    slot = std::make_unique<SettingsStore>(std::make_unique<FileSettingsBackend>(path));
  }
  return *slot;
}

// The new store loads from its backend before the old one is destroyed. Unflushed changes of the
// old store are lost, and references from getInstance() dangle.
void SettingsStore::install(std::unique_ptr<SettingsBackend> backend) {
  assert(backend != nullptr);
  instanceSlot() = std::make_unique<SettingsStore>(std::move(backend));
}

void SettingsStore::resetInstance() {
  instanceSlot().reset();
}

void SettingsStore::setStoreCheck(StoreCheck check) {
  storeCheckSlot() = std::move(check);
}

void SettingsStore::setRoomMaker(RoomMaker makeRoom) {
  roomMakerSlot() = std::move(makeRoom);
}

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend) : backend_(std::move(backend)) {
  assert(backend_ != nullptr);
  load();
}

bool SettingsStore::isValidKey(std::string_view key) {
  if (key.empty()) {
    return false;
  }
  for (const char c : key) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
    // character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) {  // space and every control character
      return false;
    }
  }
  return true;
}

bool SettingsStore::checkKey(std::string_view key) const {
  if (isValidKey(key)) {
    return true;
  }
  logWarning("Settings key \"%.*s\" is not allowed: keys have no spaces or control characters",
             static_cast<int>(key.size()), key.data());
  // The warning comes first, so a debug build names the key before it aborts; with asserts
  // compiled out, the caller falls back to its default or ignores the write.
  assert(!"settings key with whitespace or control characters");
  return false;
}

bool SettingsStore::getBoolForKey(std::string_view key, bool defaultValue) const {
  if (!checkKey(key)) {
    return defaultValue;
  }
  const auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second.value != 0;
}

int SettingsStore::getIntegerForKey(std::string_view key, int defaultValue) const {
  if (!checkKey(key)) {
    return defaultValue;
  }
  const auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second.value;
}

void SettingsStore::setBoolForKey(std::string_view key, bool value) {
  if (!checkKey(key)) {
    return;
  }
  const auto [entry, added] = values_.try_emplace(std::string(key));
  // A change of kind alone counts as a change: true over the integer 1 turns the stored line from
  // "i KEY 1" into "b KEY 1".
  if (added || !entry->second.isBool || entry->second.value != static_cast<int>(value)) {
    entry->second = Entry{true, value ? 1 : 0};
    dirty_ = true;
  }
}

void SettingsStore::setIntegerForKey(std::string_view key, int value) {
  if (!checkKey(key)) {
    return;
  }
  const auto [entry, added] = values_.try_emplace(std::string(key));
  // `added` matters here: a new entry starts as integer 0, so setting an absent key to 0 would
  // otherwise look unchanged and not be marked for saving.
  if (added || entry->second.isBool || entry->second.value != value) {
    entry->second = Entry{false, value};
    dirty_ = true;
  }
}

std::string SettingsStore::checksum(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

std::string SettingsStore::serialize() const {
  std::string text(kHeader);
  text.push_back('\n');
  for (const auto& [key, entry] : values_) {
    text += entry.isBool ? "b " : "i ";
    text += key;
    text.push_back(' ');
    text += std::to_string(entry.value);
    text.push_back('\n');
  }
  // The right side is worked out before anything is appended, so the sum covers the header and
  // value lines with their newlines, but not itself.
  text += "sum " + checksum(text) + "\n";
  return text;
}

std::optional<std::map<std::string, SettingsStore::Entry, std::less<>>> SettingsStore::parse(
    std::string_view text, std::string& reason) {
  if (text.empty()) {
    reason = "the file is empty";
    return std::nullopt;
  }
  if (text.back() != '\n') {
    reason = "the last line is incomplete";
    return std::nullopt;
  }
  const std::vector<std::string_view> lines = splitLines(text);
  if (lines[0] != kHeader) {
    reason = lineReason(0, "expected the header \"velmora-settings 1\"");
    return std::nullopt;
  }
  const size_t sumIndex = lines.size() - 1;
  const std::string_view sumLine = lines[sumIndex];
  if (lines.size() < 2 || sumLine.substr(0, 4) != "sum ") {
    reason = lineReason(sumIndex, "expected \"sum <checksum>\" as the last line");
    return std::nullopt;
  }
  // The line is a view into `text`, so the pointer difference is its offset. With the single value
  // line "i coins 5" that is 19 header bytes plus 10, so 29 bytes are hashed.
  const size_t summedBytes = static_cast<size_t>(sumLine.data() - text.data());
  if (sumLine.substr(4) != checksum(text.substr(0, summedBytes))) {
    reason = "the checksum does not match the content";
    return std::nullopt;
  }

  std::map<std::string, Entry, std::less<>> values;
  for (size_t i = 1; i < sumIndex; ++i) {
    const std::string_view line = lines[i];
    const size_t firstSpace = line.find(' ');
    const size_t lastSpace = line.rfind(' ');
    // In "i TotaleCoins 100" the spaces are at 1 and 13, so the key is the 11 characters from 2
    // and the number starts at 14. A last space beyond 2 leaves at least one character for the
    // key; isValidKey() then refuses a space inside it.
    if (line.size() < 5 || (line[0] != 'b' && line[0] != 'i') || firstSpace != 1 || lastSpace <= 2) {
      reason = lineReason(i, "expected \"b KEY 0|1\" or \"i KEY NUMBER\"");
      return std::nullopt;
    }
    const std::string_view key = line.substr(2, lastSpace - 2);
    const std::string_view number = line.substr(lastSpace + 1);
    Entry entry{line[0] == 'b', 0};
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), entry.value);
    // from_chars reports numbers that do not fit an int, and the end test refuses trailing
    // characters, as in "12x".
    if (!isValidKey(key) || error != std::errc{} || end != number.data() + number.size() ||
        (entry.isBool && entry.value != 0 && entry.value != 1)) {
      reason = lineReason(i, "expected \"b KEY 0|1\" or \"i KEY NUMBER\"");
      return std::nullopt;
    }
    if (!values.emplace(std::string(key), entry).second) {
      reason = lineReason(i, "the key appears twice");
      return std::nullopt;
    }
  }
  return values;
}

void SettingsStore::load() {
  std::string text;
  std::string reason;
  const SettingsBackend::LoadStatus status = backend_->load(text, reason);
  if (status == SettingsBackend::LoadStatus::Absent) {
    return;
  }
  if (status == SettingsBackend::LoadStatus::Failed) {
    // Not damage: the copy may be whole, and a later run may read it. Storing now would lose it.
    mustNotStore_ = true;
    logWarning(
        "Settings %s: it can't be read (%s); playing with the defaults, and it will not be written over",
        backend_->describe().c_str(), reason.c_str());
    return;
  }
  // Loaded text that does not parse drops through to the same handling as Damaged, with the reason
  // parse() gave.
  if (status == SettingsBackend::LoadStatus::Loaded) {
    std::optional<std::map<std::string, Entry, std::less<>>> parsed = parse(text, reason);
    if (parsed) {
      values_ = std::move(*parsed);
      return;
    }
  }
  reason = "it is damaged (" + reason + ")";

  const std::string name = backend_->describe();
  std::string movedTo;
  std::string moveReason;
  if (backend_->moveAside(movedTo, moveReason)) {
    logWarning("Settings %s: %s; kept it as %s and started from defaults", name.c_str(), reason.c_str(),
               movedTo.c_str());
  } else {
    mustMoveAside_ = true;
    logWarning("Settings %s: %s; can't move it aside (%s), so it will not be written over", name.c_str(),
               reason.c_str(), moveReason.c_str());
  }
}

// A failed flush leaves dirty_ as it was, so the next one tries again. The two flags that protect
// an existing copy are looked at before dirty_, so the result can be false even when no value has
// changed.
bool SettingsStore::flush() {
  std::string reason;
  if (mustNotStore_) {
    if (!failureLogged_) {
      failureLogged_ = true;
      logWarning(
          "Couldn't save the settings to %s: it could not be read at the start, so it is not written over",
          backend_->describe().c_str());
    }
    return false;
  }
  if (mustMoveAside_) {
    std::string movedTo;
    if (!backend_->moveAside(movedTo, reason)) {
      if (!failureLogged_) {
        failureLogged_ = true;
        logWarning("Couldn't save the settings to %s: the damaged copy can't be moved aside (%s)",
                   backend_->describe().c_str(), reason.c_str());
      }
      return false;
    }
    mustMoveAside_ = false;
    logWarning("Settings %s: kept the damaged copy as %s", backend_->describe().c_str(), movedTo.c_str());
  }
  if (!dirty_) {
    return true;
  }
  const StoreCheck& check = storeCheckSlot();
  bool stored = !check || check(reason);
  if (stored) {
    const std::string text = serialize();
    stored = backend_->store(text, reason);
    // Only lack of space is worth giving something up for, and only a room maker that freed
    // something earns the one retry, with the same text. A refused check does not get here.
    if (!stored && backend_->lastStoreLackedSpace() && roomMakerSlot() && roomMakerSlot()()) {
      logWarning("Settings %s: no room to save them (%s); made room and trying again",
                 backend_->describe().c_str(), reason.c_str());
      stored = backend_->store(text, reason);
    }
  }
  if (!stored) {
    // One flag serves the failure paths above too, so a store that keeps failing is logged once;
    // the first store that works clears it and says so.
    if (!failureLogged_) {
      failureLogged_ = true;
      logWarning("Couldn't save the settings to %s: %s", backend_->describe().c_str(), reason.c_str());
    }
    return false;
  }
  if (failureLogged_) {
    failureLogged_ = false;
    logWarning("Saved the settings to %s again", backend_->describe().c_str());
  }
  dirty_ = false;
  return true;
}

namespace {

// Put back by resetProcessState().
const ProcessReset kSettingsStoreReset{ResetStage::Rest, &SettingsStore::resetInstance};

}  // namespace

}  // namespace engine
