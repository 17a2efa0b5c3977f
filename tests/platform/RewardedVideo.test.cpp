/*
 * Tests two rewarded video services through one listener that writes every callback down as a line
 * of text, and then the shape and place of the tiles the clip overlay draws. In the service tests
 * a request comes first, a frame step delivers the events it queued, and take() hands over the
 * lines and empties the journal for the next comparison. The scripted service is told what
 * happens, while the local one plays a clip as a node on the running scene and switches touch
 * events off until it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/DrawList.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/GLView.hpp"
#include "platform/LocalClipRewardedVideo.hpp"
#include "platform/ScriptedRewardedVideo.hpp"
#include "platform/VideoClipOverlay.hpp"
#include "tests/engine/EngineFixture.hpp"

using platform::PlacementState;
using platform::VideoErrorCode;
using platform::VideoFinishResult;

namespace {

// Writes each event as one line, in the order they arrive, with the thread they arrive on.
class JournalListener : public platform::RewardedVideoListener {
 public:
  void onVideoClicked(const std::string& p) override { add("clicked " + p); }
  void onPlacementStateChanged(const std::string& p, PlacementState from, PlacementState to) override {
    // States and results are written as their enum numbers, so the expected lines depend on those
    // values: a skipped video ends in 1 and a completed one in 2.
    add("state " + p + " " + std::to_string(static_cast<int>(from)) + "->" +
        std::to_string(static_cast<int>(to)));
  }
  void onVideoReady(const std::string& p) override { add("ready " + p); }
  void onVideoError(VideoErrorCode code, const std::string&) override {
    add("error " + std::to_string(static_cast<int>(code)));
  }
  void onVideoStarted(const std::string& p) override { add("started " + p); }
  void onVideoFinished(const std::string& p, VideoFinishResult result) override {
    add("finished " + p + " " + std::to_string(static_cast<int>(result)));
  }

  // Empties only the events. The thread ids stay, so a test can still look at the last one after
  // taking the lines.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }

  std::vector<std::string> events;
  std::vector<std::thread::id> threads;

 private:
  void add(std::string event) {
    events.push_back(std::move(event));
    // Records the thread that runs the callback, which need not be the one that posted the event.
    threads.push_back(std::this_thread::get_id());
  }
};

class ScriptedRewardedVideoTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    video.setListener(&listener);
    video.initialize();
  }

  platform::ScriptedRewardedVideo video;
  JournalListener listener;
};

TEST_F(ScriptedRewardedVideoTest, EventsArriveAtTheFrameStepNeverInsideTheRequest) {
  video.setAvailable(true);
  EXPECT_TRUE(listener.events.empty()) << "no event from inside the request";
  backend->step();
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"state  1->0", "ready "}));
  ASSERT_TRUE(video.isReady(""));
  video.show("");
  // Readiness changes inside show() itself, while the events about it wait for the next step.
  EXPECT_FALSE(video.isReady("")) << "a playing video is not ready again";
  backend->step();
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"state  0->3", "started "}));
  EXPECT_TRUE(video.finish(VideoFinishResult::Skipped));
  backend->step();
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"finished  1", "state  3->0"}));
  EXPECT_FALSE(video.finish()) << "nothing plays any more";
}

TEST_F(ScriptedRewardedVideoTest, ShowingWithoutAVideoGivesAnErrorEvent) {
  // No video was made available, so the request ends in an error event and nothing starts.
  video.show("");
  backend->step();
  EXPECT_EQ(listener.take(), std::vector<std::string>{"error 3"});
  EXPECT_FALSE(video.isPlaying());
}

TEST_F(ScriptedRewardedVideoTest, ARemovedListenerGetsNothingThatWasStillQueued) {
  video.emitClicked("x");
  // The click is already queued here, so the removal has to hold for events posted before it as
  // well.
  video.removeListener(&listener);
  backend->step();
  EXPECT_TRUE(listener.events.empty());
}

TEST_F(ScriptedRewardedVideoTest, RemovingAnotherListenerKeepsTheCurrentOne) {
  JournalListener other;
  // This listener was never set, so removing it must leave the registered one in place.
  video.removeListener(&other);
  video.emitStarted("p");
  backend->step();
  EXPECT_EQ(listener.take(), std::vector<std::string>{"started p"});
}

TEST_F(ScriptedRewardedVideoTest, EventsPostedFromAnotherThreadArriveOnTheMainThread) {
  std::thread worker([&] { video.emitFinished("", VideoFinishResult::Completed); });
  // Joining first makes sure the event has been posted, so the empty journal below shows that it
  // is waiting for the frame step.
  worker.join();
  EXPECT_TRUE(listener.events.empty());
  backend->step();
  ASSERT_EQ(listener.take(), std::vector<std::string>{"finished  2"});
  EXPECT_EQ(listener.threads.back(), std::this_thread::get_id());
}

TEST_F(ScriptedRewardedVideoTest, EventsOutliveTheServiceHarmlessly) {
  auto doomed = std::make_unique<platform::ScriptedRewardedVideo>();
  doomed->setListener(&listener);
  doomed->emitReady("");
  // The service is destroyed with its event still queued; the step that follows must neither reach
  // the listener nor use the destroyed service.
  doomed.reset();
  backend->step();
  EXPECT_TRUE(listener.events.empty());
}

// Unlike the scripted fixture, this one leaves initialize() to each test, so that the time before
// it can be tested too.
class LocalClipRewardedVideoTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    video = std::make_unique<platform::LocalClipRewardedVideo>();
    video->setListener(&listener);
  }
  void TearDown() override {
    // The service goes before the engine is torn down, because destroying it mid-clip takes a node
    // off the scene and switches the event dispatcher on again.
    video.reset();
    EngineFixture::TearDown();
  }

  // Looks the clip up afresh on each call, since it leaves the scene when it ends and a kept
  // pointer would dangle. Null means no clip is playing.
  platform::VideoClipOverlay* overlay() const {
    for (engine::Node* child : director()->getRunningScene()->getChildren()) {
      if (auto* clip = dynamic_cast<platform::VideoClipOverlay*>(child)) {
        return clip;
      }
    }
    return nullptr;
  }

  std::unique_ptr<platform::LocalClipRewardedVideo> video;
  JournalListener listener;
};

TEST_F(LocalClipRewardedVideoTest, PlaysAFiveSecondClipOverTheGameThenReportsFinished) {
  EXPECT_FALSE(video->isReady("")) << "not before initialise";
  video->initialize();
  backend->step();
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"state  1->0", "ready "}));
  ASSERT_TRUE(video->isReady(""));
  addNode(nullptr, 100000);  // the game's own front-most node
  video->show("");
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(director()->getRunningScene()->getChildren().back(), overlay()) << "drawn over everything";
  EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no touches reach the game meanwhile";
  backend->step();
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"state  0->3", "started "}));
  EXPECT_EQ(overlay()->countdownDigit(), 5);
  // The digit counts the seconds left: 5 - 2 = 3 here, and 3 more seconds bring the clip to its
  // end.
  backend->advance(2.0);
  EXPECT_EQ(overlay()->countdownDigit(), 3);
  EXPECT_TRUE(listener.events.empty());
  backend->advance(3.0);
  EXPECT_EQ(overlay(), nullptr) << "the clip has gone";
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
  backend->step();
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"finished  2", "state  3->0"}));
  EXPECT_TRUE(video->isReady(""));
}

TEST_F(LocalClipRewardedVideoTest, AShowWhilePlayingOrBeforeInitialiseIsAnError) {
  video->show("");
  video->initialize();
  backend->step();
  // Drops the lines from the early show and from initialize. The three expected below are then the
  // state change and start from the first show and the error from the second.
  listener.take();
  video->show("");
  video->show("");
  backend->step();
  const std::vector<std::string> events = listener.take();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2], "error 3");
}

TEST_F(LocalClipRewardedVideoTest, TheClipStandsStillWhileTheFrameLoopIsStopped) {
  video->initialize();
  // No step is needed after initialize: the video can be shown while the ready event is still
  // waiting.
  video->show("");
  director()->stopAnimation();
  // Twice the clip's length, so a clip that ran on while the loop was stopped would be gone by
  // now.
  backend->advance(10.0);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->countdownDigit(), 5);
  director()->startAnimation();
  backend->advance(5.0);
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(LocalClipRewardedVideoTest, AClipCutShortByASceneChangeReportsSkipped) {
  video->initialize();
  video->show("");
  backend->step();
  listener.take();
  director()->replaceScene(engine::Scene::create());
  // The scene change and the delivery of the events it causes need not fall in one frame, so two
  // are stepped.
  backend->step(2);
  EXPECT_EQ(listener.take(), (std::vector<std::string>{"finished  1", "state  3->0"}));
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(LocalClipRewardedVideoTest, TheServiceGoingMidClipTakesTheClipWithIt) {
  video->initialize();
  video->show("");
  video.reset();
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
  // Runs a frame with the service gone, so anything it left queued has to cope without it.
  backend->step();
}

// The clip covers the design area, which the window stretches with independent scales: on every
// shape of window its tiles keep the cards' shape in window pixels and lie apart on the window,
// centred across it (with no pictures to draw, plain ivory tiles stand in).
class VideoClipOverlayTest : public EngineFixture {};

TEST_F(VideoClipOverlayTest, ItsTilesKeepTheCardsShapeAndLieApartOnEveryWindowShape) {
  for (const engine::Size window :
       {engine::Size{1024, 768}, engine::Size{1280, 768}, engine::Size{1920, 1080}, engine::Size{2400, 1000},
        engine::Size{750, 1334}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(window.width)) + " x " +
                 std::to_string(static_cast<int>(window.height)));
    engine::GLView* view = director()->getOpenGLView();
    // Set before the clip is made and drawn, so that both happen under this window's scales.
    view->setFrameSize(window);
    auto* clip = engine::createNode<platform::VideoClipOverlay>(5.0f, nullptr);
    scene->addChild(clip);
    engine::DrawList list;
    clip->draw(list, clip->getNodeToWorldTransform());
    // Corners top left, top right, bottom left, bottom right (y up), here in window pixels.
    struct Box {
      float left, bottom, right, top;
    };
    std::vector<Box> tiles;
    for (std::size_t quad = 0; quad < list.quadCount(); ++quad) {
      // Each quad has four vertices, so quad 3 starts at vertex 12.
      const engine::DrawVertex* corner = &list.vertices()[quad * 4];
      // Tiles are told from the overlay's other quads by their ivory colour alone, so a change of
      // that colour has to be made here too.
      if (corner[0].r == 250 && corner[0].g == 245 && corner[0].b == 230) {
        tiles.push_back({corner[0].x * view->getScaleX(), corner[2].y * view->getScaleY(),
                         corner[1].x * view->getScaleX(), corner[0].y * view->getScaleY()});
      }
    }
    // Two tiles to a pair. Checking the count first keeps the loops below from passing on an empty
    // list.
    ASSERT_EQ(tiles.size(), static_cast<size_t>(2 * platform::kClipPairs))
        << "every tile on the tray at the start";
    // Start at the opposite edges, so the first tile replaces both values.
    float left = window.width, right = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const Box& a = tiles[i];
      const float width = a.right - a.left, height = a.top - a.bottom;
      // Measured after scaling: with scales of 1.5 across and 1 up, a tile 40 x 90 in the design
      // area shows as 60 x 90 pixels.
      EXPECT_NEAR(width / height, 60.0f / 90.0f, 0.01f)
          << "a tile shows " << width << " x " << height << " pixels";
      EXPECT_TRUE(a.left >= 0 && a.bottom >= 0 && a.right <= window.width && a.top <= window.height)
          << "tile " << i << " lies on the window";
      for (size_t j = i + 1; j < tiles.size(); ++j) {
        const Box& b = tiles[j];
        // The comparisons are strict, so tiles that merely share an edge do not count as
        // overlapping.
        EXPECT_FALSE(a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)
            << "tiles " << i << " and " << j << " overlap";
      }
      left = std::min(left, a.left);
      right = std::max(right, a.right);
    }
    // On a window 1024 wide, a tray from 112 to 912 has its middle at 512, half the width.
    EXPECT_NEAR((left + right) / 2, window.width / 2, 1.0f) << "the tray is centred";
    clip->removeFromParent();
  }
}

}  // namespace
