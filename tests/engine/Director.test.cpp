/*
 * Checks the director's frame loop: scene changes at once and with a fade, stopping and starting,
 * the redraw flag, how long the loop may sleep, and the window size. A call to replaceScene only
 * asks for the change, which happens in a later frame, so tests step the backend before they look.
 * Scenes write their hooks to one journal in the fixture, which shows the order across scenes.
 * Times follow from 60 frames a second.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/DrawList.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"
#include "engine/IntervalActions.hpp"
#include "engine/MainThread.hpp"

#include <functional>
#include <limits>

using namespace engine;

namespace {

// A scene that records its enter and exit hooks into a shared journal.
class JournalScene : public Scene {
 public:
  // The journal is borrowed, so it has to outlive each scene that can still receive a hook.
  JournalScene(std::vector<std::string>* journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}
  // In each of the three hooks the base class runs first, so an entry means that the scene's own
  // work for that step is done.
  void onEnter() override {
    Scene::onEnter();
    journal_->push_back(name_ + " enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    journal_->push_back(name_ + " shown");
  }
  void onExit() override {
    Scene::onExit();
    journal_->push_back(name_ + " exit");
  }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
};

class DirectorTest : public EngineFixture {
 protected:
  JournalScene* makeScene(const std::string& name) { return createNode<JournalScene>(&journal, name); }

  // Alpha of the black quad drawn over the frame, or 0 when there is none.
  int blackAlpha() {
    const DrawList& list = backend->render();
    for (const DrawBatch& batch : list.batches()) {
      // The fade's quad is recognised by its missing texture. This holds only while the test
      // scenes draw no other untextured shape, because the first such batch is taken. One corner's
      // alpha stands for the whole quad.
      if (batch.texture == nullptr) {
        return list.vertices()[batch.firstVertex].a;
      }
    }
    return 0;
  }

  std::vector<std::string> journal;
};

TEST_F(DirectorTest, ReplaceAtOnceSwapsScenesAtTheNextFrame) {
  JournalScene* first = makeScene("first");
  director()->replaceScene(first);
  backend->step();
  EXPECT_EQ(director()->getRunningScene(), first);
  JournalScene* second = makeScene("second");
  director()->replaceScene(second);
  EXPECT_EQ(director()->getRunningScene(), first) << "the change waits for the frame";
  backend->step();
  EXPECT_EQ(director()->getRunningScene(), second);
  // Without a fade the old scene exits before the new one enters, and the new one counts as shown
  // straight away.
  EXPECT_EQ(journal, (std::vector<std::string>{"first enter", "first shown", "first exit", "second enter",
                                               "second shown"}));
}

TEST_F(DirectorTest, FadeTimingHooksAndDroppedTouches) {
  JournalScene* title = makeScene("title");
  director()->replaceScene(title);
  backend->step();
  int touches = 0;
  auto listener = std::make_unique<EventListenerTouchOneByOne>();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++touches;
    return true;
  };
  // Drops the title's own entries, so that the journal holds only what the fade causes.
  journal.clear();

  JournalScene* levels = makeScene("levels");
  // Registered before the fade starts, so a count of 0 during the fade means the touch was dropped
  // and not that nobody was listening.
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), levels);
  // The 0.5 s cover the whole fade: 15 frames into black and 15 out of it.
  director()->replaceScene(levels, 0.5f);
  backend->step();
  EXPECT_TRUE(director()->isInTransition());
  EXPECT_EQ(journal, (std::vector<std::string>{"levels enter"})) << "the new scene enters as the fade starts";

  backend->step(13);  // 14 frames = 0.233 s: the old scene is darkening
  // With a linear fade, 14 of 15 frames give about 255 * 14 / 15 = 238, inside the range below but
  // not yet full black.
  const int darkening = blackAlpha();
  EXPECT_GT(darkening, 180);
  EXPECT_LT(darkening, 255);
  backend->tap(10, 10);
  EXPECT_EQ(touches, 0) << "no input during the fade";

  backend->step(3);  // 0.283 s: past the middle, the new scene shows through the black
  EXPECT_LT(blackAlpha(), 255);
  EXPECT_GT(blackAlpha(), 180);
  // 1 + 13 + 3 + 12 = 29 frames, so the next single step has to end the fade.
  backend->step(12);
  EXPECT_TRUE(director()->isInTransition()) << "29 frames are not yet half a second";
  backend->step(1);  // 30 frames = 0.5 s
  EXPECT_FALSE(director()->isInTransition());
  EXPECT_EQ(blackAlpha(), 0);
  // Unlike a change at once, the new scene enters before the old one exits, so both are alive
  // during the first half. It is told that it is shown only when the fade is over.
  EXPECT_EQ(journal, (std::vector<std::string>{"levels enter", "title exit", "levels shown"}));
  backend->tap(10, 10);
  EXPECT_EQ(touches, 1) << "touches arrive again after the fade";
}

TEST_F(DirectorTest, StoppedFrameLoopRunsNothingUntilStartedAgain) {
  Node* node = addNode();
  int ticks = 0;
  // An interval of 0 calls the function in each frame, so ticks counts the frames that ran.
  node->schedule([&](float) { ++ticks; }, 0.0f, "frame");
  node->runAction(ScaleTo::create(1.0f, 2.0f));
  director()->stopAnimation();
  const auto frames = director()->getTotalFrames();
  // These two seconds are lost and not made up later: after the restart, one second gives exactly
  // 60 ticks and just completes the one-second scaling.
  backend->advance(2.0);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(node->getScale(), 1.0f);
  EXPECT_EQ(director()->getTotalFrames(), frames);
  director()->startAnimation();
  backend->advance(1.0);
  EXPECT_EQ(ticks, 60);
  EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(DirectorTest, StillSceneNeedsNoRedraw) {
  Node* node = addNode();
  backend->step();
  // Reading the flag also clears it. This takes away the redraw caused by adding the node, so the
  // check below sees only the ten still frames.
  director()->takeNeedsRedraw();
  backend->step(10);
  EXPECT_FALSE(director()->takeNeedsRedraw()) << "nothing changed, nothing to draw";
  node->runAction(ScaleTo::create(0.1f, 2.0f));
  backend->step();
  EXPECT_TRUE(director()->takeNeedsRedraw());
}

// The frame loop may sleep while nothing moves, until the next timed callback is due; anything
// that moves every frame keeps it awake, and what stands still (a paused node) does not.
TEST_F(DirectorTest, TheLoopMaySleepUntilTheNextTimedCallbackWhileNothingMoves) {
  backend->step();
  // Infinity means that there is nothing to wait for, 0 that the next frame is needed, and a value
  // between them is the time until the nearest callback.
  EXPECT_EQ(director()->secondsUntilNextWork(), std::numeric_limits<double>::infinity())
      << "an empty scene has nothing to wait for";

  Node* ticking = addNode();
  ticking->schedule([](float) {}, 1.0f, "tick");
  ticking->scheduleOnce([](float) {}, 2.5f, "later");
  // 15 frames are 0.25 s, which leaves 0.75 s for the tick and 2.25 s for the later callback; the
  // smaller one counts.
  backend->step(15);  // a quarter of a second
  EXPECT_NEAR(director()->secondsUntilNextWork(), 0.75, 1e-3) << "the one-second tick comes first";

  Node* paused = addNode();
  paused->scheduleUpdate();
  paused->runAction(ScaleTo::create(1.0f, 2.0f));
  // Paused only after the update and the action are in place, since either of them would bring the
  // answer to 0 on a running node.
  paused->pause();
  EXPECT_NEAR(director()->secondsUntilNextWork(), 0.75, 1e-3) << "a paused node's work stands still";

  struct Case {
    const char* what;
    std::function<void(Node*)> start;
  };
  const Case moving[] = {
      {"a per-frame update", [](Node* node) { node->scheduleUpdate(); }},
      {"a running action", [](Node* node) { node->runAction(ScaleTo::create(1.0f, 2.0f)); }},
      {"work posted to the main thread", [](Node*) { performInMainThread([] {}); }},
      {"a scene change waiting", [this](Node*) { director()->replaceScene(Scene::create()); }},
  };
  for (const Case& c : moving) {
    SCOPED_TRACE(c.what);
    Node* node = addNode();
    c.start(node);
    EXPECT_EQ(director()->secondsUntilNextWork(), 0.0) << c.what << " needs every frame";
    // Takes away whatever the case started: the update and the action go with the node, and posted
    // work is cleared from its queue. Work left over would keep the answer at 0 in the next case.
    node->removeFromParent();
    clearMainThreadQueue();
    if (director()->isSceneChangeWaiting()) {
      // The waiting change is applied by hand. The old scene takes the ticking node with it, so
      // the fixture's scene pointer moves to the new scene and a new tick is started there.
      director()->applyPendingScene();
      scene = director()->getRunningScene();
      ticking = addNode();
      ticking->schedule([](float) {}, 1.0f, "tick");
    }
    backend->step();
    EXPECT_GT(director()->secondsUntilNextWork(), 0.0)
        << "the loop sleeps again once " << c.what << " is gone";
  }
}

TEST_F(DirectorTest, WinSizeIsTheFrameUntilADesignResolutionIsSet) {
  auto view = std::make_unique<GLView>("Brindlewick");
  view->setFrameSize({1136, 640});
  // The director takes over the view, so from here on it is reached through getOpenGLView.
  director()->setOpenGLView(std::move(view));
  EXPECT_EQ(director()->getWinSize(), (Size{1136, 640}));
  // The design size is reported as given, although 1024 by 768 has another shape than the 1136 by
  // 640 frame.
  director()->getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
  EXPECT_EQ(director()->getWinSize(), (Size{1024, 768}));
  EXPECT_EQ(director()->getOpenGLView()->getTitle(), "Brindlewick");
}

TEST_F(DirectorTest, KeepsStatsSwitchIntervalAndContextAttributes) {
  director()->setDisplayStats(false);
  director()->setAnimationInterval(1.0f / 60.0f);
  EXPECT_FALSE(director()->isDisplayStats());
  EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 0.016666668f);
  // The attributes are static and can be set without a view. The fifth value is read back as the
  // depth bits and the sixth as the stencil bits.
  GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
  EXPECT_EQ(GLView::getGLContextAttrs().depthBits, 24);
  EXPECT_EQ(GLView::getGLContextAttrs().stencilBits, 8);
}

}  // namespace
