/*
 * Drives the frame loop around one running scene. A scene change is only noted in next_ and starts
 * at the next mainLoop() or applyPendingScene(), so a scene can ask for its own replacement while
 * its code is running. During a fade both scenes stay entered: running_ is already the new one,
 * while transition_ holds the old one until finishTransition(). The director owns one reference to
 * each scene it points at and passes it along as the scene moves from next_ to running_ to
 * outgoing.
 */
#include "engine/Director.hpp"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/DrawList.hpp"
#include "engine/Layer.hpp"
#include "engine/MainThread.hpp"
#include "engine/ProcessReset.hpp"
#include "engine/Ref.hpp"
#include "engine/Scene.hpp"
#include "engine/Touch.hpp"

namespace engine {
namespace {

Director* instance = nullptr;

void drawBlackOver(DrawList& list, Size area, float alpha) {
  // Adding 0.5 rounds to the nearest step: alpha 0.5 gives 127.5 + 0.5 = 128. An alpha that rounds
  // to 0 adds no quad.
  const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
  if (a == 0) {
    return;
  }
  const DrawVertex corners[4] = {{0, area.height, 0, 0, 0, 0, 0, a},
                                 {area.width, area.height, 1, 0, 0, 0, 0, a},
                                 {0, 0, 0, 1, 0, 0, 0, a},
                                 {area.width, 0, 1, 1, 0, 0, 0, a}};
  list.addQuad(nullptr, BlendMode::Alpha, corners);
}

}  // namespace

Director* Director::getInstance() {
  if (instance == nullptr) {
    instance = new Director();
  }
  return instance;
}

Director* Director::peekInstance() {
  return instance;
}

void Director::reset() {
  if (instance == nullptr) {
    return;
  }
  // Let scenes go while the director still exists, so their nodes can unregister themselves.
  Director* director = instance;
  // In the middle of a fade the old scene is still entered and still owned here, so it needs the
  // same exit, cleanup and release as the running one.
  if (director->transition_.outgoing != nullptr) {
    director->transition_.outgoing->onExit();
    director->transition_.outgoing->cleanup();
    director->transition_.outgoing->release();
    director->transition_ = {};
  }
  if (director->running_ != nullptr) {
    director->running_->onExit();
    director->running_->cleanup();
    director->running_->release();
    director->running_ = nullptr;
  }
  if (director->next_ != nullptr) {
    director->next_->release();
    director->next_ = nullptr;
  }
  clearMainThreadQueue();
  drainAutoreleasePool();
  director->eventDispatcher_.collectGarbage();
  // Cleared before the delete, so that destructors running inside it get null from peekInstance()
  // and not a director that is half gone.
  instance = nullptr;
  delete director;
}

Director::~Director() = default;

Size Director::getWinSize() const {
  return view_ ? view_->getDesignResolutionSize() : GLView::defaultFrameSize();
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
  if (view_) {
    return view_->convertToGL(viewPoint);
  }
  const Size size = GLView::defaultFrameSize();
  return {viewPoint.x, size.height - viewPoint.y};
}

void Director::runWithScene(Scene* scene) {
  if (running_ != nullptr) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  running_ = scene;
  running_->onEnter();
  running_->onEnterTransitionDidFinish();
  Node::markDirty();
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
  if (running_ == nullptr) {
    runWithScene(scene);
    return;
  }
  // Retained before the older request is released, so asking twice for the same scene does not let
  // go of it in between.
  scene->retain();
  if (next_ != nullptr) {
    next_->release();  // a newer request wins over one that has not started yet
  }
  next_ = scene;
  nextFade_ = fadeSeconds;
}

void Director::applyPendingScene() {
  // A request made during a fade waits for its end; starting it earlier would overwrite
  // transition_ and lose the outgoing scene.
  if (next_ != nullptr && !transition_.active) {
    startSceneChange();
  }
}

namespace {

// A screen's pictures are many buffers of a megabyte or so; glibc keeps them in its heap once
// its threshold for mapping large blocks has risen, and a freed screen would stay resident. Hand
// the free pages back after a screen has gone.
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

void Director::startSceneChange() {
  Scene* incoming = next_;
  next_ = nullptr;
  // Not null here, because replaceScene() sets next_ only while a scene is running.
  Scene* outgoing = running_;
  running_ = incoming;
  Node::markDirty();
  if (nextFade_ > 0.0f) {
    transition_ = {true, outgoing, nextFade_, 0.0};
    incoming->onEnter();
    return;
  }
  outgoing->onExit();
  outgoing->cleanup();
  // The reference is given up through the autorelease pool, which mainLoop() drains at the end of
  // the frame, so the old scene outlasts the calls still under way.
  outgoing->autorelease();
  sceneReleased_ = true;
  incoming->onEnter();
  incoming->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
  Scene* outgoing = transition_.outgoing;
  // Cleared before the callbacks below, so they already see isInTransition() as false.
  transition_ = {};
  outgoing->onExit();
  outgoing->cleanup();
  outgoing->autorelease();
  sceneReleased_ = true;
  running_->onEnterTransitionDidFinish();
  Node::markDirty();
}

void Director::mainLoop(float dt) {
  if (!animating_) {
    return;
  }
  applyPendingScene();
  actionManager_.update(dt);
  scheduler_.update(dt);
  runMainThreadQueue();
  if (transition_.active) {
    transition_.elapsed += dt;
    Node::markDirty();
    // The small margin absorbs rounding in the summed steps: a sum of 0.4999995 ends a fade of 0.5
    // seconds now, not one frame later.
    if (transition_.elapsed + 1e-6 >= transition_.duration) {
      finishTransition();
    }
  }
  if (keyboardListener_ != nullptr) {
    keyboardListener_->onFrameEnded();
  }
  ++totalFrames_;
  totalTime_ += dt;
  eventDispatcher_.collectGarbage();
  drainAutoreleasePool();
  // Comes after the pool is drained, since only then can the old scene's memory have been freed.
  if (sceneReleased_) {
    sceneReleased_ = false;
    returnFreedMemory();
  }
}

void Director::render(DrawList& list) const {
  list.clear();
  const Size area = getWinSize();
  if (transition_.active) {
    // With a duration of 1 second, 0.25 shows the old scene under half black, 0.5 the new one
    // under full black, and 0.75 the new one under half black.
    const double half = transition_.duration / 2.0;
    const double t = transition_.elapsed;
    if (t < half) {
      transition_.outgoing->visit(list, AffineTransform::identity());
      drawBlackOver(list, area, static_cast<float>(t / half));
    } else {
      running_->visit(list, AffineTransform::identity());
      drawBlackOver(list, area, static_cast<float>(1.0 - (t - half) / half));
    }
    return;
  }
  if (running_ != nullptr) {
    running_->visit(list, AffineTransform::identity());
  }
}

double Director::secondsUntilNextWork() const {
  if (next_ != nullptr || transition_.active || actionManager_.hasMovingActions() ||
      mainThreadQueueSize() > 0) {
    return 0.0;
  }
  return scheduler_.secondsUntilNextDue();
}

bool Director::takeNeedsRedraw() {
  // takeDirty() stands first so that the flag is also cleared during a fade; the other way round,
  // the short circuit would skip it.
  return Node::takeDirty() || transition_.active;
}

bool Director::hasUndrawnChanges() const {
  return Node::isDirty();
}

void Director::handleTouchBegan(int id, Vec2 viewPoint) {
  // Told before the checks below, so the listener also learns of touches that a fade keeps from
  // the scene.
  if (keyboardListener_ != nullptr) {
    keyboardListener_->onTouchStarted();
  }
  if (transition_.active || running_ == nullptr) {
    return;
  }
  Touch touch{id, viewPoint, convertToGL(viewPoint)};
  eventDispatcher_.dispatchTouchBegan(running_, touch);
}

void Director::handleKeyReleased(KeyCode key) {
  // Keys do not pass through the dispatcher, so its switch has to be checked here.
  if (transition_.active || running_ == nullptr || !eventDispatcher_.isEnabled()) {
    return;
  }
  // A copy: a screen may replace itself or leave the tree while it handles the key.
  const std::vector<Node*> children = running_->getChildren();
  for (Node* child : children) {
    if (auto* layer = dynamic_cast<Layer*>(child);
        layer != nullptr && layer->isActive() && layer->getParent() == running_) {
      layer->onKeyReleased(key);
    }
  }
}

void Director::handleKeyPressed(KeyCode key) {
  if (transition_.active || running_ == nullptr || !eventDispatcher_.isEnabled() ||
      keyboardListener_ == nullptr) {
    return;
  }
  keyboardListener_->onKeyPressed(key);
}

void Director::handleTouchMoved(int id, Vec2 viewPoint) {
  Touch touch{id, viewPoint, convertToGL(viewPoint)};
  if (transition_.active) {
    return;
  }
  eventDispatcher_.dispatchTouchMoved(touch);
}

void Director::handleTouchEnded(int id, Vec2 viewPoint) {
  Touch touch{id, viewPoint, convertToGL(viewPoint)};
  if (transition_.active) {
    // A touch that began before the fade ends as cancelled, so its listener is not left waiting
    // and does not take it for a normal release.
    eventDispatcher_.dispatchTouchCancelled(touch);
    return;
  }
  eventDispatcher_.dispatchTouchEnded(touch);
}

void Director::handleTouchCancelled(int id, Vec2 viewPoint) {
  Touch touch{id, viewPoint, convertToGL(viewPoint)};
  eventDispatcher_.dispatchTouchCancelled(touch);
}

namespace {

// Scenes go first, while the services their nodes may call still exist.
const ProcessReset kDirectorReset{ResetStage::Scenes, &Director::reset};

}  // namespace

}  // namespace engine
