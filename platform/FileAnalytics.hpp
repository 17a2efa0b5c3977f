#pragma once

#include <string>
#include <vector>

#include "platform/Analytics.hpp"

namespace platform {

// The desktop's analytics: nothing is sent anywhere. Events are queued and, on dispatch (and when
// the service goes), appended to a local file, one JSON object a line:
//   {"event":"session_start","time":"2025-01-31T12:00:00Z"}
//   {"event":"screen","name":"Velmora : MainScreen","time":"2025-01-31T12:00:01Z"}
// No personal data: only the event, the screen name and the UTC time.
class FileAnalytics final : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // The file is kFileName in the engine's writable path unless `path` names one.
  explicit FileAnalytics(std::string path = {});
  ~FileAnalytics() override;

  void initialize() override;
  void startSession() override;
  void setScreenName(const std::string& name) override;
  void dispatch() override;

  const std::string& path() const { return path_; }

 private:
  void queue(const std::string& event, const std::string* name);

  std::string path_;
  std::vector<std::string> queued_;
  bool failureLogged_ = false;
};

}  // namespace platform
