/*
 * A timed node that draws its whole picture from the elapsed time. update() advances the clock and
 * asks for a redraw, and draw() turns the clock into colours, positions and the digit without
 * changing any state. Both ways of ending, running out of time and leaving the scene, meet in
 * end(), where the first to arrive decides the result.
 */
#include "platform/VideoClipOverlay.hpp"

#include <cmath>
#include <cstdint>

#include "engine/Director.hpp"
#include "engine/DrawList.hpp"
#include "engine/GLView.hpp"

namespace platform {
namespace {

struct Colour {
  std::uint8_t r, g, b, a;
};

void addRect(engine::DrawList& list, const engine::AffineTransform& toWorld, float x, float y, float w,
             float h, Colour colour) {
  // Corners go top left, top right, bottom left, bottom right, with y pointing up. Each is
  // transformed separately, so the rectangle follows a rotated or scaled node.
  const engine::Vec2 corners[4] = {toWorld.apply({x, y + h}), toWorld.apply({x + w, y + h}),
                                   toWorld.apply({x, y}), toWorld.apply({x + w, y})};
  engine::DrawVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = {corners[i].x, corners[i].y, 0, 0, colour.r, colour.g, colour.b, colour.a};
  }
  list.addQuad(nullptr, engine::BlendMode::Alpha, quad);
}

// Seven-segment digits: bit 0 top, 1 top right, 2 bottom right, 3 bottom, 4 bottom left,
// 5 top left, 6 middle.
constexpr std::uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

void addDigit(engine::DrawList& list, const engine::AffineTransform& toWorld, int digit, float x, float y,
              float w, float h, Colour colour) {
  const float t = w * 0.18f;  // stroke
  const float half = h / 2.0f;
  // The remainder keeps the index inside the table: 12 is drawn as 2. The digit must not be
  // negative.
  const std::uint8_t bits = kSegments[digit % 10];
  const struct {
    float x, y, w, h;
  } segment[7] = {
      {x, y + h - t, w, t}, {x + w - t, y + half, t, half}, {x + w - t, y, t, half},    {x, y, w, t},
      {x, y, t, half},      {x, y + half, t, half},         {x, y + half - t / 2, w, t}};
  for (int i = 0; i < 7; ++i) {
    if ((bits >> i) & 1u) {
      addRect(list, toWorld, segment[i].x, segment[i].y, segment[i].w, segment[i].h, colour);
    }
  }
}

// The overlay's units across that look as long on the window as one unit down: the design area is
// stretched to the window with independent scales, so shapes meant to be square are this much
// narrower (a wide window) or wider.
float widthPerHeight(const engine::AffineTransform& toWorld) {
  const engine::Director* director = engine::Director::peekInstance();
  const engine::GLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
  const float across = std::hypot(toWorld.a, toWorld.b) * (view != nullptr ? view->getScaleX() : 1.0f);
  const float down = std::hypot(toWorld.c, toWorld.d) * (view != nullptr ? view->getScaleY() : 1.0f);
  return across > 0.0f ? down / across : 1.0f;
}

}  // namespace

VideoClipOverlay::VideoClipOverlay(float seconds, std::function<void(bool completed)> onEnd)
    : seconds_(seconds), onEnd_(std::move(onEnd)) {}

bool VideoClipOverlay::init() {
  if (!Node::init()) {
    return false;
  }
  setContentSize(engine::Director::getInstance()->getWinSize());
  // With the anchor at the corner, the drawing coordinates start at the bottom left of the window
  // area.
  setAnchorPoint({0.0f, 0.0f});
  scheduleUpdate();
  return true;
}

void VideoClipOverlay::update(float dt) {
  if (ended_) {
    return;
  }
  elapsed_ += dt;
  markDirty();
  // The small tolerance lets the clip end on the expected frame when the summed steps fall just
  // short of its length through rounding.
  if (elapsed_ + 1e-6 >= seconds_) {
    // Success must be reported before the removal: leaving the scene runs onExit(), whose
    // end(false) is then ignored. In the other order a completed clip would count as cut short.
    end(true);
    removeFromParent();
  }
}

void VideoClipOverlay::onExit() {
  Node::onExit();
  end(false);
}

void VideoClipOverlay::end(bool completed) {
  if (ended_) {
    return;
  }
  // The flag is set and the callback moved out before the call, so a callback that leads back here
  // cannot run twice.
  ended_ = true;
  if (onEnd_) {
    std::function<void(bool)> onEnd = std::move(onEnd_);
    onEnd(completed);
  }
}

float VideoClipOverlay::secondsLeft() const {
  return static_cast<float>(std::max(0.0, static_cast<double>(seconds_) - elapsed_));
}

int VideoClipOverlay::countdownDigit() const {
  // Rounded up, so 4.2 seconds left shows 5. The tolerance keeps a value a hair above 3 from
  // showing 4, and at the end the result is 0.
  return static_cast<int>(std::ceil(secondsLeft() - 1e-6f));
}

void VideoClipOverlay::draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) const {
  const engine::Size size = getContentSize();
  const float w = size.width;
  const float h = size.height;
  addRect(list, nodeToWorld, 0, 0, w, h, {8, 10, 16, 235});

  // The "picture": a panel whose colour drifts, with a square sliding across it.
  const float phase = static_cast<float>(elapsed_);
  const auto wave = [phase](float offset) {
    // The sine keeps each channel between 20 and 200, inside a byte. The offsets used below lie
    // about a third of a turn apart, so the three channels peak at different times.
    return static_cast<std::uint8_t>(110.0f + 90.0f * std::sin(phase * 1.7f + offset));
  };
  const float panelW = w * 0.6f;
  const float panelH = h * 0.5f;
  const float panelX = (w - panelW) / 2.0f;
  const float panelY = h * 0.3f;
  addRect(list, nodeToWorld, panelX, panelY, panelW, panelH, {wave(0.0f), wave(2.1f), wave(4.2f), 255});
  const float aspect = widthPerHeight(nodeToWorld);
  const float square = panelH * 0.25f;
  const float squareW = square * aspect;
  const float travel = panelW - squareW;
  // A clip of zero length counts as finished, which avoids dividing by zero. Two seconds into a
  // five-second clip this is 0.4, and the bar below is 60 percent full.
  const float progress = seconds_ > 0.0f ? static_cast<float>(elapsed_ / seconds_) : 1.0f;
  addRect(list, nodeToWorld, panelX + travel * std::min(progress, 1.0f), panelY + (panelH - square) / 2.0f,
          squareW, square, {250, 245, 230, 255});

  // Progress bar under the picture, emptying as the clip runs.
  const float barY = panelY - h * 0.08f;
  addRect(list, nodeToWorld, panelX, barY, panelW, h * 0.02f, {60, 64, 80, 255});
  addRect(list, nodeToWorld, panelX, barY, panelW * (1.0f - std::min(progress, 1.0f)), h * 0.02f,
          {240, 190, 60, 255});

  // The seconds left, top right of the picture.
  const float digitH = h * 0.12f;
  // The width takes the aspect factor as the square does, so the digit keeps its shape on a
  // stretched window.
  const float digitW = digitH * 0.55f * aspect;
  addDigit(list, nodeToWorld, countdownDigit(), panelX + panelW - digitW, panelY + panelH + h * 0.04f, digitW,
           digitH, {250, 245, 230, 255});
}

}  // namespace platform
