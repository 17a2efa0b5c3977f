/*
 * Keeps the window's size and the design resolution, and converts points between the two spaces by
 * dividing frame by design size on each axis. A view copies the default frame size when it is
 * built, so changing the default later leaves existing views alone. Without a design resolution
 * the frame stands in for it: both scales are 1 and converting only flips y.
 */
#include "engine/GLView.hpp"

#include "engine/ProcessReset.hpp"

namespace engine {
namespace {

Size& defaultFrame() {
  static Size size{1280.0f, 768.0f};
  return size;
}

GLContextAttrs& contextAttrs() {
  static GLContextAttrs attrs;
  return attrs;
}

}  // namespace

void GLView::setDefaultFrameSize(Size size) {
  defaultFrame() = size;
}
Size GLView::defaultFrameSize() {
  return defaultFrame();
}
void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
  contextAttrs() = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
  return contextAttrs();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  designSize_ = {width, height};
  policy_ = policy;
  // Zero or negative on either axis turns the design resolution off.
  hasDesign_ = width > 0.0f && height > 0.0f;
}

float GLView::getScaleX() const {
  const Size design = getDesignResolutionSize();
  return design.width > 0.0f ? frameSize_.width / design.width : 1.0f;
}

float GLView::getScaleY() const {
  const Size design = getDesignResolutionSize();
  return design.height > 0.0f ? frameSize_.height / design.height : 1.0f;
}

// With a 1280x768 frame and a 640x384 design both scales are 2, so (100, 100) becomes (50, 334).
Vec2 GLView::convertToGL(Vec2 viewPoint) const {
  const Size design = getDesignResolutionSize();
  return {viewPoint.x / getScaleX(), design.height - viewPoint.y / getScaleY()};
}

Vec2 GLView::convertToView(Vec2 glPoint) const {
  const Size design = getDesignResolutionSize();
  return {glPoint.x * getScaleX(), (design.height - glPoint.y) * getScaleY()};
}

namespace {

// Put back by resetProcessState().
const ProcessReset kContextAttrsReset{ResetStage::Rest, [] { GLView::setGLContextAttrs({}); }};

}  // namespace

}  // namespace engine
