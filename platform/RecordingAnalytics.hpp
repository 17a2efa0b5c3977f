#pragma once

#include <string>
#include <vector>

#include "platform/Analytics.hpp"

namespace platform {

// Analytics for tests and the headless driver: every request is kept, in order.
class RecordingAnalytics final : public AnalyticsService {
 public:
  struct Event {
    std::string kind;  // "initialize", "session_start", "screen" or "dispatch"
    std::string name;  // the screen name for "screen"
  };

  void initialize() override { events_.push_back({"initialize", {}}); }
  void startSession() override { events_.push_back({"session_start", {}}); }
  void setScreenName(const std::string& name) override { events_.push_back({"screen", name}); }
  void dispatch() override { events_.push_back({"dispatch", {}}); }

  // The requests since the last take, oldest first.
  std::vector<Event> takeEvents() {
    std::vector<Event> taken;
    taken.swap(events_);
    return taken;
  }

 private:
  std::vector<Event> events_;
};

}  // namespace platform
