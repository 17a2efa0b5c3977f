/*
 * Exercises the sprite, tap and particle helpers on real engine nodes, with time moved on by hand
 * through the backend. Each test builds a parent node, calls a helper, steps the backend where
 * time matters, and then reads the node tree or the recorded sound requests. The fixture swaps in
 * a recording audio engine and a fixture search path, and takes both out again afterwards.
 */
#include "toolkit/SpriteEffects.hpp"

#include <gtest/gtest.h>

#include "engine/AudioEngine.hpp"
#include "engine/FileUtils.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/ParticleSystem.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/Sprite.hpp"
#include "tests/engine/EngineFixture.hpp"

namespace {

class SpriteEffectsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // FileUtils is shared by the whole process, so it is reset here and again in TearDown to keep
    // the fixture path from leaking into other tests.
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setSearchPaths({VELMORA_TEST_FIXTURES});
    auto recorder = std::make_unique<engine::RecordingAudioEngine>();
    // The plain pointer is taken before the move empties `recorder`. Ownership passes to
    // AudioEngine, so `audio` must not be used once TearDown has installed null.
    audio = recorder.get();
    engine::AudioEngine::install(std::move(recorder));
  }
  void TearDown() override {
    engine::AudioEngine::install(nullptr);
    engine::FileUtils::resetInstance();
    EngineFixture::TearDown();
  }

  // Takes the recorded requests, drops those that are not effects, and checks on the way that each
  // effect was played once through at neutral pitch, pan and gain.
  std::vector<std::string> effectsPlayed() {
    std::vector<std::string> files;
    for (const auto& request : audio->takeRequests()) {
      if (request.kind == engine::RecordingAudioEngine::Kind::PlayEffect) {
        EXPECT_FALSE(request.loop);
        EXPECT_EQ(request.pitch, 1.0f);
        EXPECT_EQ(request.pan, 0.0f);
        EXPECT_EQ(request.gain, 1.0f);
        files.push_back(request.fileName);
      }
    }
    return files;
  }

  // Null when the parent has no particle system. With several, it records a failure and returns
  // the last one.
  engine::ParticleSystem* onlySystem(engine::Node* parent) {
    engine::ParticleSystem* found = nullptr;
    for (engine::Node* child : parent->getChildren()) {
      if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
        EXPECT_EQ(found, nullptr) << "one system per call";
        found = system;
      }
    }
    return found;
  }

  engine::RecordingAudioEngine* audio = nullptr;
};

TEST_F(SpriteEffectsTest, CreateSpriteTakesTheTagBeforeTheZOrder) {
  engine::Node* parent = addNode();
  addNode(parent, 1);
  // Tag and z-order get different values so that swapping the two arguments would show.
  engine::Sprite* sprite = createSprite(parent, "level_1.png", {120.0f, 340.0f}, 1, 2);
  ASSERT_NE(sprite, nullptr) << "a missing picture still makes a sprite";
  EXPECT_EQ(sprite->getTag(), 1);
  EXPECT_EQ(sprite->getLocalZOrder(), 2);
  EXPECT_EQ(sprite->getParent(), parent);
  EXPECT_EQ(parent->getChildren().back(), sprite) << "drawn over the child at z-order 1";
  EXPECT_EQ(sprite->getPosition(), (engine::Vec2{120.0f, 340.0f}));
  EXPECT_EQ(sprite->getFileName(), "level_1.png");
}

// The easing works on the sequence's time as a whole: eased time runs past the end and back, so the
// second half (back to 1.0) overshoots below 1.0 before it settles.
TEST_F(SpriteEffectsTest, TapEffectOvershootsAndEndsAtScaleOneAfterFourTenths) {
  engine::Node* button = addNode();
  // Outlasts the test, so the count of running actions must fall from 2 to 1, not to 0, when the
  // tap effect ends.
  button->runAction(engine::DelayTime::create(5.0f));
  TapEffect(button);
  EXPECT_EQ(button->getNumberOfRunningActions(), 2) << "runs beside the other action";
  // Both start outside the range the scale can reach, so the first frame replaces them.
  float largest = 0.0f;
  float smallest = 2.0f;
  // At 1/60 s a step, 0.4 s takes 24 steps: these 23 stop one short, and the single step after the
  // checks completes the effect.
  for (int frame = 0; frame < 23; ++frame) {
    backend->step();
    largest = std::max(largest, button->getScaleX());
    smallest = std::min(smallest, button->getScaleX());
  }
  EXPECT_NEAR(largest, 1.1f, 0.01f);
  EXPECT_LT(smallest, 0.99f) << "the back-out easing overshoots the end of the whole sequence";
  EXPECT_EQ(button->getNumberOfRunningActions(), 2) << "still running before 0.4 s";
  backend->step();
  EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
  EXPECT_EQ(button->getNumberOfRunningActions(), 1) << "done at 0.4 s";
}

TEST_F(SpriteEffectsTest, AddParticlePlaysItsSoundEveryTime) {
  engine::Node* parent = addNode();
  AddParticle(parent, "burst.plist", {10.0f, 20.0f}, false, false, 999);
  AddParticle(parent, "burst.plist", {10.0f, 20.0f}, true, true, 999);
  // A missing description still counts: the sound does not depend on the particles being loaded.
  AddParticle(parent, "missing.plist", {0.0f, 0.0f}, true, false, 1);
  EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"particle.mp3", "particle.mp3", "particle.mp3"}));
}

TEST_F(SpriteEffectsTest, AddParticlePlacesTheSystemAndSetsItsSwitches) {
  engine::Node* parent = addNode();
  AddParticle(parent, "burst.plist", {10.0f, 20.0f}, false, false, 999);
  engine::ParticleSystem* system = onlySystem(parent);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getPosition(), (engine::Vec2{10.0f, 20.0f}));
  EXPECT_EQ(system->getLocalZOrder(), 999);
  EXPECT_FALSE(system->isAutoRemoveOnFinish());
  EXPECT_TRUE(system->isActive()) << "emitting";
  backend->advance(3.0);
  EXPECT_EQ(onlySystem(parent), system) << "without auto-remove it stays after it has finished";
  EXPECT_TRUE(system->isFinished());
}

TEST_F(SpriteEffectsTest, AStoppedAutoRemovingBurstLeavesByItself) {
  engine::Node* parent = addNode();
  AddParticle(parent, "burst.plist", {0.0f, 0.0f}, true, true, 999);
  engine::ParticleSystem* system = onlySystem(parent);
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->isAutoRemoveOnFinish());
  EXPECT_FALSE(system->isActive()) << "stopped at once";
  backend->advance(3.0);
  // Searches the parent again instead of asking `system`, which may no longer exist once it has
  // been removed.
  EXPECT_EQ(onlySystem(parent), nullptr);
}

}  // namespace
