/*
 * Holds the one installed message box and falls back to a logging box, made on demand, whenever
 * the slot is empty.
 */
#include "engine/MessageBox.hpp"

#include "engine/Log.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

std::unique_ptr<MessageBox>& instanceSlot() {
  static std::unique_ptr<MessageBox> instance;
  return instance;
}

}  // namespace

MessageBox& MessageBox::getInstance() {
  std::unique_ptr<MessageBox>& slot = instanceSlot();
  if (!slot) {
    slot = std::make_unique<LoggingMessageBox>();
  }
  return *slot;
}

// Destroys the previous box, so a reference from an earlier getInstance must not be used after
// this.
void MessageBox::install(std::unique_ptr<MessageBox> box) {
  instanceSlot() = std::move(box);
}

void LoggingMessageBox::show(const std::string& title, const std::string& message) {
  log("Message box: %s: %s", title.c_str(), message.c_str());
}

namespace {

// Put back by resetProcessState().
const ProcessReset kMessageBoxReset{ResetStage::Rest, [] { MessageBox::install(nullptr); }};

}  // namespace

}  // namespace engine
