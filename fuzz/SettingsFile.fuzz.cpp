// Feeds arbitrary text to the settings file reader. Half the inputs get a correct checksum line
// appended, so the fuzzer reaches the entries behind it. What the reader accepts must survive a
// store and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/MemorySettingsBackend.hpp"
#include "engine/SettingsStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) {
    text += "sum " + engine::SettingsStore::checksum(text) + "\n";
  }
  std::string reason;
  const auto values = engine::SettingsStore::parse(text, reason);
  if (!values) {
    if (reason.empty()) {
      std::abort();  // a rejected file must say why
    }
    return 0;
  }
  for (const auto& [key, entry] : *values) {
    if (!engine::SettingsStore::isValidKey(key)) {
      std::abort();
    }
  }
  engine::SettingsStore store(std::make_unique<engine::MemorySettingsBackend>(text));
  const std::string written = store.serialize();
  const auto again = engine::SettingsStore::parse(written, reason);
  if (!again || again->size() != values->size()) {
    std::abort();
  }
  for (const auto& [key, entry] : *values) {
    const auto found = again->find(key);
    if (found == again->end() || found->second.isBool != entry.isBool || found->second.value != entry.value) {
      std::abort();
    }
    if (entry.isBool ? store.getBoolForKey(key) != (entry.value != 0)
                     : store.getIntegerForKey(key) != entry.value) {
      std::abort();
    }
  }
  return 0;
}
