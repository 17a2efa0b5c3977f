/*
 * Three flags, initialized, available and playing, decide each answer, and show() and finish()
 * move the playing one. Calls are journalled before their outcome is known, so a refused show is
 * recorded too. A full run is initialize, setAvailable(true), show, finish.
 */
#include "platform/ScriptedRewardedVideo.hpp"

namespace platform {

void ScriptedRewardedVideo::initialize() {
  initialized_ = true;
  journal_.push_back("initialize");
}

bool ScriptedRewardedVideo::isReady(const std::string& placement) {
  journal_.push_back("isReady " + placement);
  return initialized_ && available_ && !playing_;
}

void ScriptedRewardedVideo::show(const std::string& placement) {
  journal_.push_back("show " + placement);
  if (!initialized_) {
    postError(VideoErrorCode::NotInitialized, "the service is not initialised");
    return;
  }
  if (!available_ || playing_) {
    postError(VideoErrorCode::ShowError, "no video is ready for \"" + placement + "\"");
    return;
  }
  // The playing state is set before the events go out, so a listener that asks isReady() from
  // inside one already gets false.
  playing_ = true;
  placement_ = placement;
  postPlacementStateChanged(placement, PlacementState::Ready, PlacementState::Waiting);
  postStarted(placement);
}

void ScriptedRewardedVideo::setAvailable(bool available) {
  if (available == available_) {
    return;
  }
  available_ = available;
  if (available) {
    postPlacementStateChanged("", PlacementState::NotAvailable, PlacementState::Ready);
    postReady("");
  } else {
    postPlacementStateChanged("", PlacementState::Ready, PlacementState::NotAvailable);
  }
}

bool ScriptedRewardedVideo::finish(VideoFinishResult result) {
  journal_.push_back("finish " + std::to_string(static_cast<int>(result)));
  if (!playing_) {
    return false;
  }
  // The state is cleared and the name copied first, so a listener may call show() again from the
  // finished event without touching the name being reported.
  playing_ = false;
  const std::string placement = placement_;
  placement_.clear();
  postFinished(placement, result);
  // If availability was withdrawn during the video, there is no return to Ready.
  if (available_) {
    postPlacementStateChanged(placement, PlacementState::Waiting, PlacementState::Ready);
  }
  return true;
}

std::vector<std::string> ScriptedRewardedVideo::takeJournal() {
  std::vector<std::string> taken;
  taken.swap(journal_);
  return taken;
}

}  // namespace platform
