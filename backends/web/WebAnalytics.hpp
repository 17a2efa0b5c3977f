#pragma once

#include "platform/Analytics.hpp"

namespace web {

// Analytics that never leave the page: each event goes to the console and to the last 200 events
// kept in local storage ("velmora.analytics"), as one JSON object:
//   {"event":"screen","name":"Velmora : MainScreen","time":"2025-01-31T12:00:01Z"}
class WebAnalytics final : public platform::AnalyticsService {
 public:
  void initialize() override {}
  void startSession() override;
  void setScreenName(const std::string& name) override;
  // Events are kept as they come, so there is nothing left to send.
  void dispatch() override {}
};

}  // namespace web
