/*
 * Sends touches in through the fixture's backend and checks which scene-graph listeners hear them,
 * in what order and at what position. Handlers made by `listen` append to one shared event list,
 * so a single comparison proves both who was called and in which order. A node must exist before a
 * listener is bound to it, and the listener's answer to began decides whether it hears the rest of
 * that touch.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.hpp"
#include "engine/EventListenerTouchOneByOne.hpp"

using namespace engine;

namespace {

class TouchDispatchTest : public EngineFixture {
 protected:
  // Registers a listener on `node` that records "<name>:<phase>" and answers began with `claim`.
  EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = true) {
    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    // Name and claim are copied because the handler runs after `listen` has returned; the fixture
    // itself is reached through a pointer.
    listener->onTouchBegan = [this, name, claim](Touch* touch, Event*) {
      events.push_back(name + ":began");
      lastLocation = touch->getLocation();
      return claim;
    };
    listener->onTouchMoved = [this, name](Touch*, Event*) { events.push_back(name + ":moved"); };
    listener->onTouchEnded = [this, name](Touch*, Event*) { events.push_back(name + ":ended"); };
    return director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener),
                                                                                    node);
  }

  std::vector<std::string> events;
  Vec2 lastLocation;
};

TEST_F(TouchDispatchTest, FrontMostNodeHearsFirstAndNobodySwallows) {
  Node* board = addNode(scene, 0);
  Node* popup = addNode(board, 500);
  // A negative order puts this child behind its own parent, so the board hears before it. The
  // popup's 500 ranks it within the board and cannot lift it over the sibling.
  Node* behind = addNode(board, -1);
  Node* sibling = addNode(scene, 0);  // added after the board, so drawn over it
  listen(board, "board");
  listen(popup, "popup");
  listen(behind, "behind");
  listen(sibling, "sibling");
  backend->tap(100, 100);
  // All four claim the touch, yet each still hears it, and ended repeats the order of began.
  EXPECT_EQ(events,
            (std::vector<std::string>{"sibling:began", "popup:began", "board:began", "behind:began",
                                      "sibling:ended", "popup:ended", "board:ended", "behind:ended"}));
}

TEST_F(TouchDispatchTest, OnlyListenersThatClaimedBeganHearMovedAndEnded) {
  Node* a = addNode();
  // Added after a in the same way, so it is in front and is asked first.
  Node* b = addNode();
  listen(a, "a", true);
  listen(b, "b", false);
  backend->touchDown(10, 10);
  backend->touchMove(20, 20);
  backend->touchUp(20, 20);
  EXPECT_EQ(events, (std::vector<std::string>{"b:began", "a:began", "a:moved", "a:ended"}));
}

TEST_F(TouchDispatchTest, TouchLocationArrivesInDesignSpace) {
  listen(addNode(), "n");
  director()->getOpenGLView()->setFrameSize({1280, 768});
  // x scales by 1024/1280, so 1280 becomes 1024; y is flipped, so the window's top edge, 0,
  // becomes 768.
  backend->tap(1280, 0);
  EXPECT_NEAR(lastLocation.x, 1024.0f, 1e-3);
  EXPECT_NEAR(lastLocation.y, 768.0f, 1e-3);
}

TEST_F(TouchDispatchTest, SwitchedOffDispatcherDropsEveryTouchUntilOnAgain) {
  listen(addNode(), "n");
  director()->getEventDispatcher()->setEnabled(false);
  backend->tap(1, 1);
  EXPECT_TRUE(events.empty());
  director()->getEventDispatcher()->setEnabled(true);
  backend->tap(1, 1);
  // Just the second tap's began and ended: the dropped tap is not replayed.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(TouchDispatchTest, RemoveAllListenersSilencesEveryScreen) {
  listen(addNode(), "a");
  listen(addNode(), "b");
  director()->getEventDispatcher()->removeAllEventListeners();
  EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0);
  backend->tap(1, 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(TouchDispatchTest, ListenersAddedOrRemovedDuringDispatchTakeEffectSafely) {
  Node* front = addNode();
  Node* back = addNode(scene, -5);
  EventListenerTouchOneByOne* backListener = listen(back, "back");
  auto listener = std::make_unique<EventListenerTouchOneByOne>();
  listener->onTouchBegan = [&](Touch*, Event*) {
    events.push_back("front:began");
    director()->getEventDispatcher()->removeEventListener(backListener);  // not called for this touch
    listen(front, "late");                                                // hears the next touch
    return true;
  };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), front);
  backend->touchDown(1, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"front:began"}));
  backend->touchUp(1, 1);
  events.clear();
  // Takes away the inline listener and "late" together; the back one went during the first touch,
  // so late2 is alone for the tap.
  director()->getEventDispatcher()->removeEventListenersForTarget(front);
  listen(front, "late2");
  backend->tap(1, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"late2:began", "late2:ended"}));
}

TEST_F(TouchDispatchTest, NodeMayRemoveItselfFromItsOwnTouchHandler) {
  Node* button = addNode();
  auto listener = std::make_unique<EventListenerTouchOneByOne>();
  listener->onTouchBegan = [button, this](Touch*, Event*) {
    // The node leaves the tree before its handler claims the touch, so the claim alone would
    // entitle it to ended.
    button->removeFromParent();
    events.push_back("removed");
    return true;
  };
  listener->onTouchEnded = [this](Touch*, Event*) { events.push_back("ended after removal"); };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), button);
  backend->tap(5, 5);
  backend->step();
  EXPECT_EQ(events, (std::vector<std::string>{"removed"})) << "a removed node hears nothing more";
  EXPECT_EQ(scene->getChildrenCount(), 0);
  EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0);
}

}  // namespace
