#pragma once

#include <memory>
#include <string>

namespace engine {

// Shows a short message to the player with one button to dismiss it. The default one only logs
// the box; a backend installs a real dialog, tests a RecordingMessageBox.
class MessageBox {
 public:
  static MessageBox& getInstance();
  // Installs `box` (nullptr: back to the logging box).
  static void install(std::unique_ptr<MessageBox> box);

  virtual ~MessageBox() = default;
  virtual void show(const std::string& title, const std::string& message) = 0;
};

// Writes the box to the engine log as "Message box: <title>: <message>".
class LoggingMessageBox final : public MessageBox {
 public:
  void show(const std::string& title, const std::string& message) override;
};

}  // namespace engine
