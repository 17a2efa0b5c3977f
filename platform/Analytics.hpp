#pragma once

#include <string>

namespace platform {

// An analytics service: a session per launch, the name of the screen shown, and a request to send
// what is queued at once.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void initialize() = 0;
  virtual void startSession() = 0;
  virtual void setScreenName(const std::string& name) = 0;
  virtual void dispatch() = 0;
};

}  // namespace platform
