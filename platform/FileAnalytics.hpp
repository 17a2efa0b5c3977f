#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Analytics.hpp"

namespace platform {

// The desktop's analytics: nothing is sent anywhere. Events are queued and, on dispatch (and when
// the service goes), appended to a local file, one JSON object a line:
//   {"event":"session_start","time":"2025-01-31T12:00:00Z"}
//   {"event":"screen","name":"Velmora : MainScreen","time":"2025-01-31T12:00:01Z"}
// No personal data: only the event, the screen name and the UTC time. The file keeps a bounded
// tail: a dispatch that would take it past kMaxFileBytes writes its last whole lines (at most
// kKeptBytes with the new ones) to a new file and renames that over it, so the file is always a
// whole old or new one.
class FileAnalytics final : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
  // Less than the limit, so that a full file is rewritten once in a quarter of a megabyte of
  // events, not at every dispatch.
  static constexpr std::size_t kKeptBytes = kMaxFileBytes / 4 * 3;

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
  // Replaces the open file `fd` of `size` bytes by its tail and `text`; false when it could not.
  bool rotate(int fd, off_t size, const std::string& text);

  std::string path_;
  std::vector<std::string> queued_;
  bool failureLogged_ = false;
};

}  // namespace platform
