// The web build's entry point: the page loads game.js, which preloads the assets into /assets and
// then runs this. main returns at once; the browser drives the frame loop from then on.
#include "backends/web/PlaceholderApp.hpp"
#include "backends/web/WebBackend.hpp"
#include "engine/FileUtils.hpp"

namespace {

// Where --preload-file puts the asset package, and the writable folder (memory only: what must
// survive a reload goes to local storage through the settings store).
constexpr const char* kAssetFolder = "/assets";
constexpr const char* kWritableFolder = "/home/web_user/velmora/";

}  // namespace

int main() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setPackagedAssetPath(kAssetFolder);
  files.setWritablePath(kWritableFolder);

  // Both live as long as the page.
  static web::WebBackend backend;
  static web::PlaceholderApp app;
  backend.start(app);
  return 0;
}
