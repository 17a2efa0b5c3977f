#include "engine/AssetArrival.hpp"

#include <utility>

#include "engine/MainThread.hpp"
#include "engine/ProcessReset.hpp"

namespace engine {

AssetArrival& AssetArrival::getInstance() {
  static AssetArrival instance;
  return instance;
}

void AssetArrival::expectMore() {
  allHere_ = false;
}

void AssetArrival::arrived() {
  if (allHere_) {
    return;
  }
  allHere_ = true;
  if (waiting_.empty()) {
    return;
  }
  // Not from inside the page's callback: the work changes screens, which belongs in a frame step.
  performInMainThread([this] {
    std::vector<std::function<void()>> batch;
    batch.swap(waiting_);
    if (show_) {
      show_(false);
    }
    for (std::function<void()>& work : batch) {
      work();
    }
  });
}

void AssetArrival::whenAllHere(std::function<void()> work) {
  if (!work) {
    return;
  }
  if (allHere_ && waiting_.empty()) {
    work();
    return;
  }
  // Behind anything already waiting, even once everything is here: the order asked is kept.
  const bool first = waiting_.empty();
  waiting_.push_back(std::move(work));
  if (first && !allHere_ && show_) {
    show_(true);
  }
}

void AssetArrival::reset() {
  allHere_ = true;
  waiting_.clear();
  show_ = {};
}

namespace {
const ProcessReset kAssetArrivalReset{ResetStage::Rest, [] { AssetArrival::getInstance().reset(); }};
}  // namespace

}  // namespace engine
