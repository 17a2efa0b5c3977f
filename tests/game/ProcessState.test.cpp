/*
 * Runs a table of cases through one loop: launch the game, make a change, call
 * resetProcessState(), then ask whether any trace of the change is left. Each case pairs the
 * change with a probe of its own. Some probes look for the type of an installed object, others
 * compare a value with its default, and the file caches are probed by deleting the file they
 * loaded from. The probes run after the reset and may themselves create new singletons.
 */
#include "game/ProcessState.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/PlayerState.hpp"
#include "board/ShuffleRandom.hpp"
#include "engine/AssetArrival.hpp"
#include "engine/AudioEngine.hpp"
#include "engine/BitmapFontCache.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/ImageDecoder.hpp"
#include "engine/MainThread.hpp"
#include "engine/MemorySettingsBackend.hpp"
#include "engine/MessageBox.hpp"
#include "engine/NullAudioEngine.hpp"
#include "engine/ParticleDescriptionCache.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/StaticCall.hpp"
#include "engine/TextureCache.hpp"
#include "platform/RecordingAnalytics.hpp"
#include "platform/Services.hpp"
#include "tests/support/AppFixture.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// Stands in for a backend's message box, to tell whether it is still installed.
class SilentMessageBox final : public engine::MessageBox {
 public:
  void show(const std::string&, const std::string&) override {}
};

// Only its type matters: the case finds out by dynamic_cast whether this decoder is still the
// installed one.
class PlainDecoder final : public engine::ImageDecoder {
 public:
  std::optional<engine::Image> decode(std::span<const std::uint8_t>, const std::string&,
                                      std::string&) override {
    return std::nullopt;
  }
};

// Every process-wide value a run of the game changes goes back to what a new process finds.
// Each case changes one of them on a launched game, then checks it after resetProcessState().
class ProcessStateTest : public AppFixture {};

TEST_F(ProcessStateTest, NothingARunChangedSurvivesTheReset) {
  testing_support::TempFolder files;
  files.write("tiny.fnt", testing_support::readWholeFile(VELMORA_TEST_FIXTURES "tiny.fnt"));
  files.write("burst.plist", testing_support::readWholeFile(VELMORA_TEST_FIXTURES "burst.plist"));
  // Captured by reference in the queued callback, so it has to outlive the queue's last run in
  // this test.
  bool queuedWorkRan = false;

  // std::function lets the entries mix lambdas with and without captures. Those that capture refer
  // to locals of this test and to the fixture, so the table must not outlive them.
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<bool()> isFresh;
  } cases[] = {
      {"the director and its scenes", [] { ASSERT_NE(engine::Director::peekInstance(), nullptr); },
       [] { return engine::Director::peekInstance() == nullptr; }},
      {"an installed analytics service",
       [] { platform::installAnalytics(std::make_unique<platform::RecordingAnalytics>()); },
       [] { return dynamic_cast<platform::RecordingAnalytics*>(&platform::analytics()) == nullptr; }},
      {"a registered platform class",
       [] {
         engine::StaticCall::registerStaticMethod("org/velmora/Probe", "ping", "()V",
                                                  [](std::span<const engine::StaticCallArg>) {});
       },
       [] { return !engine::StaticCall::hasClass("org/velmora/Probe"); }},
      {"the installed audio engine",
       [] {
         auto audio = std::make_unique<engine::NullAudioEngine>();
         // Any value other than the 1.0 that the probe takes for a new engine would do.
         audio->setEffectsVolume(0.25f);
         engine::AudioEngine::install(std::move(audio));
       },
       [] { return engine::AudioEngine::getInstance().getEffectsVolume() == 1.0f; }},
      {"the installed message box", [] { engine::MessageBox::install(std::make_unique<SilentMessageBox>()); },
       [] { return dynamic_cast<SilentMessageBox*>(&engine::MessageBox::getInstance()) == nullptr; }},
      {"the installed image decoder", [] { engine::ImageDecoder::install(std::make_unique<PlainDecoder>()); },
       [] { return dynamic_cast<PlainDecoder*>(&engine::ImageDecoder::getInstance()) == nullptr; }},
      {"a cached texture",
       [] {
         // One pixel needs exactly the four bytes given. No file stands behind the key, so a later
         // lookup can only find it in a cache that was kept.
         engine::TextureCache::getInstance().addImage("probe", engine::Image{1, 1, {0, 0, 0, 0}});
       },
       [] { return engine::TextureCache::getInstance().textureForKey("probe") == nullptr; }},
      // A cache put back reads its file again, and finds it gone.
      {"a cached font",
       [&] {
         engine::FileUtils::getInstance().setSearchPaths({files.path()});
         ASSERT_NE(engine::BitmapFontCache::getInstance().load("tiny.fnt"), nullptr);
       },
       [&] {
         std::filesystem::remove(files / "tiny.fnt");
         // The reset drops the search paths as well, as a case below checks. They are set again so
         // that a null result comes from the deleted file and not from a folder that is no longer
         // searched.
         engine::FileUtils::getInstance().setSearchPaths({files.path()});
         return engine::BitmapFontCache::getInstance().load("tiny.fnt") == nullptr;
       }},
      {"a cached particle description",
       [&] {
         engine::FileUtils::getInstance().setSearchPaths({files.path()});
         ASSERT_NE(engine::ParticleDescriptionCache::getInstance().load("burst.plist"), nullptr);
       },
       [&] {
         std::filesystem::remove(files / "burst.plist");
         // Set again for the same reason as in the font case.
         engine::FileUtils::getInstance().setSearchPaths({files.path()});
         return engine::ParticleDescriptionCache::getInstance().load("burst.plist") == nullptr;
       }},
      // Queued with no director, whose own reset would clear the queue too.
      {"queued main-thread work",
       [&] {
         engine::Director::reset();
         engine::performInMainThread([&] { queuedWorkRan = true; });
       },
       [&] {
         // The queue is run by hand: a callback that outlived the reset would run now and set the
         // flag.
         engine::runMainThreadQueue();
         return !queuedWorkRan;
       }},
      {"the installed settings store",
       [] {
         engine::SettingsStore::install(std::make_unique<engine::MemorySettingsBackend>());
         // The value 7 differs from the -1 that the probe passes as its default, so a surviving
         // key cannot be mistaken for a missing one.
         engine::SettingsStore::getInstance().setIntegerForKey("Probe", 7);
       },
       [this] {
         // A store read afresh from the data folder, which has no such key.
         engine::FileUtils::getInstance().setWritablePath(data.path());
         return engine::SettingsStore::getInstance().getIntegerForKey("Probe", -1) == -1;
       }},
      {"the file search paths", [] { engine::FileUtils::getInstance().setSearchPaths({"/nowhere/"}); },
       [] {
         // Checks only that the odd path is gone, whatever the default list holds.
         return engine::FileUtils::getInstance().getSearchPaths() != std::vector<std::string>{"/nowhere/"};
       }},
      {"the context attributes",
       [] {
         // The probe compares redBits alone, so the first value is the one that counts.
         engine::GLView::setGLContextAttrs({1, 2, 3, 4, 5, 6});
       },
       [] { return engine::GLView::getGLContextAttrs().redBits == engine::GLContextAttrs{}.redBits; }},
      {"assets still on their way",
       [] {
         engine::AssetArrival::getInstance().expectMore();
         // Leaves both kinds of trace, an arrival still expected and a callback waiting for it;
         // the probe wants neither.
         engine::AssetArrival::getInstance().whenAllHere([] {});
       },
       [] {
         const engine::AssetArrival& arrival = engine::AssetArrival::getInstance();
         return arrival.allHere() && !arrival.anythingWaiting();
       }},
      {"a process-wide player variable", [] { WhichLevel = 68; }, [] { return WhichLevel == 1; }},
      {"the shuffles' seed",
       [] {
         setShuffleSeedForTesting(5);
         // Makes one generator under the test seed, so that there is a count for the reset to
         // clear.
         makeShuffleGenerator();
       },
       [] {
         // Made before the count is read: it must stay at 0, which shows that the seed itself is
         // gone and not just that the counter was cleared.
         makeShuffleGenerator();
         return shuffleGeneratorsMadeForTesting() == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    launch();
    // A failed ASSERT inside a change returns from that lambda only, so the reset, the probe and
    // the remaining cases still run.
    c.change();
    resetProcessState();
    // Asked before endRun(), so that a fresh state is owed to the reset and not to the end of the
    // run.
    EXPECT_TRUE(c.isFresh()) << c.what << " survived resetProcessState()";
    endRun();
  }
}

}  // namespace
