#pragma once

#include <string>

#include "engine/Geometry.hpp"

namespace engine {

enum class ResolutionPolicy { ExactFit };

// The GL context attributes a game asks for before the view exists; kept and reported (the
// backends draw with what their platform gives).
struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The drawing surface as the game sees it: the window's size in pixels (the frame) and the design
// resolution the game lays itself out in. With the exact-fit policy the design area is stretched
// over the whole frame, x and y scaled independently.
class GLView {
 public:
  explicit GLView(std::string title) : title_(std::move(title)) {}

  // The frame size a new view starts with; the backend sets it before the game launches.
  static void setDefaultFrameSize(Size size);
  static Size defaultFrameSize();
  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  const std::string& getTitle() const { return title_; }
  void setFrameSize(Size size) { frameSize_ = size; }
  Size getFrameSize() const { return frameSize_; }

  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  bool hasDesignResolution() const { return hasDesign_; }
  Size getDesignResolutionSize() const { return hasDesign_ ? designSize_ : frameSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  float getScaleX() const;
  float getScaleY() const;

  // Window pixels (origin top left, y down) to design space (origin bottom left, y up), and back.
  Vec2 convertToGL(Vec2 viewPoint) const;
  Vec2 convertToView(Vec2 glPoint) const;

 private:
  std::string title_;
  Size frameSize_ = defaultFrameSize();
  Size designSize_;
  bool hasDesign_ = false;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
