#pragma once

#include <functional>
#include <vector>

namespace engine {

// Whether every asset file is here yet. A build that fetches part of its assets behind the first
// screen (the web page: the title's share first, the rest behind it) says so at launch and says
// when the rest has arrived; everywhere else every file is here from the start. A screen that needs
// the rest asks for it with whenAllHere, and the wait is shown while anything waits.
class AssetArrival {
 public:
  static AssetArrival& getInstance();

  bool allHere() const { return allHere_; }
  // At launch: the rest of the assets is still on its way.
  void expectMore();
  // The rest has arrived: what waited runs at the next frame step, in the order it was asked.
  void arrived();
  // Runs `work` at once when every asset is here, else once they have arrived.
  void whenAllHere(std::function<void()> work);
  bool anythingWaiting() const { return !waiting_.empty(); }
  // Told true when something starts waiting and false just before what waited runs (the page
  // shows its loading state in between).
  void setWaitShown(std::function<void(bool)> show) { show_ = std::move(show); }
  // Back to every file here, nothing waiting and nobody told (a relaunch, a test's clean-up).
  void reset();

 private:
  bool allHere_ = true;
  std::vector<std::function<void()>> waiting_;
  std::function<void(bool)> show_;
};

}  // namespace engine
