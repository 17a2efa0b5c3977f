/*
 * Stands in for a window and its event loop by calling the director directly. Time moves only when
 * step() or advance() runs frames, each of the same length, and touches go to the director at
 * once, between frames.
 */
#include "backends/headless/HeadlessBackend.hpp"

#include <cmath>

#include "engine/Director.hpp"
#include "engine/GLView.hpp"

namespace headless {

HeadlessBackend::HeadlessBackend(engine::Size windowSize, float frameSeconds)
    : windowSize_(windowSize), frameSeconds_(frameSeconds) {
  // The default serves a view made later; one that already exists is resized directly.
  engine::GLView::setDefaultFrameSize(windowSize);
  if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
    view->setFrameSize(windowSize);
  }
}

void HeadlessBackend::step(int frames) {
  engine::Director* director = engine::Director::getInstance();
  for (int i = 0; i < frames; ++i) {
    director->mainLoop(frameSeconds_);
  }
}

int HeadlessBackend::framesFor(double seconds) const {
  // At 1/60 s a frame, 0.5 s gives 30 frames and 0.02 s (1.2 frames) gives 1; less than half a
  // frame gives 0.
  return static_cast<int>(std::lround(seconds / static_cast<double>(frameSeconds_)));
}

void HeadlessBackend::advance(double seconds) {
  step(framesFor(seconds));
}

void HeadlessBackend::touchDown(float x, float y, int id) {
  engine::Director::getInstance()->handleTouchBegan(id, {x, y});
}

void HeadlessBackend::touchMove(float x, float y, int id) {
  engine::Director::getInstance()->handleTouchMoved(id, {x, y});
}

void HeadlessBackend::touchUp(float x, float y, int id) {
  engine::Director::getInstance()->handleTouchEnded(id, {x, y});
}

void HeadlessBackend::tap(float x, float y, int id) {
  touchDown(x, y, id);
  touchUp(x, y, id);
}

// The list returned is a member that the next call fills again, so copy it to compare two frames.
const engine::DrawList& HeadlessBackend::render() {
  engine::Director::getInstance()->render(drawList_);
  return drawList_;
}

}  // namespace headless
