/*
 * Keeps one owned service of each kind in a process-wide holder and hands out references to
 * whatever is installed at the time. The slots start with do-nothing services, and installing null
 * puts one back, so callers need no null check. Installing or resetting destroys the previous
 * service, so a reference taken earlier must not be used afterwards.
 */
#include "platform/Services.hpp"

#include "engine/ProcessReset.hpp"

namespace platform {
namespace {

class NullRewardedVideo final : public RewardedVideoService {
 public:
  void initialize() override {}
  bool isReady(const std::string&) override { return false; }
  // Posts no event, so a caller that waits for a finish gets none.
  void show(const std::string&) override {}
};

class NullRatingPrompt final : public RatingPromptService {
 public:
  void initialize() override {}
  void setTexts(const RatingTexts&) override {}
};

class NullAnalytics final : public AnalyticsService {
 public:
  void initialize() override {}
  void startSession() override {}
  void setScreenName(const std::string&) override {}
  void dispatch() override {}
};

struct Installed {
  std::unique_ptr<RewardedVideoService> rewardedVideo = std::make_unique<NullRewardedVideo>();
  std::unique_ptr<RatingPromptService> ratingPrompt = std::make_unique<NullRatingPrompt>();
  std::unique_ptr<AnalyticsService> analytics = std::make_unique<NullAnalytics>();
};

Installed& installed() {
  // Built at the first call, so even code running during static initialisation can install a
  // service.
  static Installed services;
  return services;
}

}  // namespace

RewardedVideoService& rewardedVideo() {
  return *installed().rewardedVideo;
}
RatingPromptService& ratingPrompt() {
  return *installed().ratingPrompt;
}
AnalyticsService& analytics() {
  return *installed().analytics;
}

void installRewardedVideo(std::unique_ptr<RewardedVideoService> service) {
  installed().rewardedVideo = service ? std::move(service) : std::make_unique<NullRewardedVideo>();
}

void installRatingPrompt(std::unique_ptr<RatingPromptService> service) {
  installed().ratingPrompt = service ? std::move(service) : std::make_unique<NullRatingPrompt>();
}

void installAnalytics(std::unique_ptr<AnalyticsService> service) {
  installed().analytics = service ? std::move(service) : std::make_unique<NullAnalytics>();
}

void resetServices() {
  // All three null services are built before the first old one is destroyed.
  installed() = Installed{};
}

namespace {

// Put back by resetProcessState().
const engine::ProcessReset kServicesReset{engine::ResetStage::Services, &resetServices};

}  // namespace

}  // namespace platform
