// The desktop game: `velmora [options]` (see --help).
#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/desktop/AnnouncementWriter.hpp"
#include "backends/desktop/AssetFolder.hpp"
#include "backends/desktop/CommandLineFiles.hpp"
#include "backends/desktop/DataFolderOwner.hpp"
#include "backends/desktop/DemoApp.hpp"
#include "backends/desktop/DesktopBackend.hpp"
#include "backends/desktop/DesktopOptions.hpp"
#include "backends/desktop/EndSignals.hpp"
#include "backends/desktop/GoneWindowMessages.hpp"
#include "backends/desktop/OpenGlProbe.hpp"
#include "backends/desktop/RatingPromptBox.hpp"
#include "backends/desktop/TerminalLog.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/DataFolderLock.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Random.hpp"
#include "engine/SaveOwnership.hpp"
#include "game/AppEntry.hpp"
#include "game/GameApp.hpp"
#include "game/LevelStart.hpp"
#include "platform/DesktopServices.hpp"

namespace {

// The folder this program lives in, for finding the game's assets: an installed game's or the
// build tree's, beside it.
std::string programFolder() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return "";
  }
  std::string folder = base;
  SDL_free(base);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
#if defined(__GLIBC__)
  // Decoded pictures are large buffers that live until their upload. glibc would serve them from
  // its heap once its own threshold has risen past their size, and freed, they would stay
  // resident; mapped on their own, each goes back to the system the moment it is freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // A write to a pipe whose reader has gone (the announcements' speech synthesizer) is an error
  // to log, not the end of the game.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  const std::optional<desktop::DesktopOptions> options =
      desktop::parseDesktopOptions(argc - 1, argv + 1, error);
  if (!options) {
    std::fprintf(stderr, "velmora: %s\n%s", error.c_str(), desktop::desktopUsage().c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", desktop::desktopUsage().c_str());
    return 0;
  }
  if (options->version) {
    std::printf("%s", desktop::desktopVersion().c_str());
    return 0;
  }
  desktop::chooseTerminalLog(options->verbose, std::getenv("VELMORA_LOG"));
  if (!options->assetDir.empty() && !desktop::checkAssetFolder(options->assetDir, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 2;
  }
  std::string assetFolder = options->assetDir;
  if (assetFolder.empty()) {
    const desktop::AssetSearch search =
        desktop::findAssetFolder(programFolder(), VELMORA_INSTALLED_ASSETS_FROM_PROGRAM);
    if (search.folder.empty()) {
      std::fprintf(stderr, "velmora: %s\n", desktop::assetsNotFoundMessage(search).c_str());
      return 2;
    }
    assetFolder = search.folder;
  }
  engine::FileUtils::getInstance().setPackagedAssetPath(assetFolder);

  std::vector<desktop::ScriptStep> script;
  if (!options->scriptFile.empty()) {
    const std::optional<std::string> text = desktop::readScriptFile(options->scriptFile, error);
    if (!text) {
      std::fprintf(stderr, "velmora: %s\n", error.c_str());
      return 2;
    }
    std::optional<std::vector<desktop::ScriptStep>> steps = desktop::parseInputScript(*text, error);
    if (!steps) {
      std::fprintf(stderr, "velmora: the script %s: %s\n", options->scriptFile.c_str(), error.c_str());
      return 2;
    }
    script = std::move(*steps);
  }
  if (options->seed) {
    engine::seedRandom(*options->seed);
    // The re-deals draw from generators of their own.
    setShuffleSeedForTesting(options->seed);
  }

  // The demo keeps nothing in the data folder; the game owns it while it runs.
  engine::DataFolderLock folderLock;
  if (!options->demo && !desktop::ownDataFolder(folderLock)) {
    return 1;
  }
  // The default renderer's look at OpenGL loads a GL driver (Mesa's with LLVM: dozens of MB) that the
  // game may not use; a child takes the look and the driver goes with it. It is forked while this
  // process still runs one thread and has not started SDL, and works while the game starts.
  std::unique_ptr<desktop::ChildAnswer> glProbe;
  if (options->renderer == desktop::RendererChoice::Auto) {
    glProbe = desktop::startOpenGlProbe();
  }
  desktop::ignoreMessagesToGoneWindows();
  // Before the backend starts SDL and its threads.
  desktop::EndSignals endSignals;
  desktop::DesktopBackend backend(*options);
  backend.useOpenGlProbe(std::move(glProbe));
  backend.setEndSignals(&endSignals);
  backend.playScript(std::move(script));
  if (options->measureStartup) {
    backend.measureStartup(started);
  }
  if (options->demo) {
    desktop::DemoApp app;
    return backend.run(app);
  }
  platform::installDesktopServices(
      [&backend, &endSignals](const platform::RatingTexts& texts,
                              std::function<void(platform::RatingChoice)> answer) {
        // Over the first screen as drawn, not over a window never drawn.
        backend.showOnceAFrameIsShown([&backend, &endSignals, texts, answer = std::move(answer)] {
          desktop::showRatingPrompt(backend.window(), &endSignals, texts, answer);
        });
      });
  GameApp* app = velmoraAppInit();
  std::unique_ptr<desktop::AnnouncementWriter> announcements;
  if (!options->announceFile.empty()) {
    announcements = std::make_unique<desktop::AnnouncementWriter>(options->announceFile);
    if (!announcements->open(error)) {
      std::fprintf(stderr, "velmora: Couldn't open %s for the announcements: %s\n",
                   options->announceFile.c_str(), error.c_str());
      velmoraAppShutdown();
      return 2;
    }
    app->keyboardPlay().setAnnouncementListener(
        [writer = announcements.get()](const std::string& line) { writer->say(line); });
  }
  if (options->level > 0) {
    openLevelAtStart(*app, options->level, options->timerMode);
  }
  const int code = backend.run(*app);
  app->keyboardPlay().setAnnouncementListener({});
  velmoraAppShutdown();
  engine::stopCheckingSaves();
  return code;
}
