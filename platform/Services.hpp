#pragma once

#include <memory>

#include "platform/Analytics.hpp"
#include "platform/RatingPrompt.hpp"
#include "platform/RewardedVideo.hpp"

namespace platform {

// The services the game reaches, one of each kind for the process. Until a backend installs real
// ones, each is a null service that accepts every request and does nothing (no video is ever
// ready).
RewardedVideoService& rewardedVideo();
RatingPromptService& ratingPrompt();
AnalyticsService& analytics();

void installRewardedVideo(std::unique_ptr<RewardedVideoService> service);
void installRatingPrompt(std::unique_ptr<RatingPromptService> service);
void installAnalytics(std::unique_ptr<AnalyticsService> service);

// Back to the null services (tests, a relaunch).
void resetServices();

}  // namespace platform
