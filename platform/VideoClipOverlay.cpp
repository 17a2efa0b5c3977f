#include "platform/VideoClipOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Director.hpp"
#include "engine/DrawList.hpp"
#include "engine/GLView.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"

namespace platform {
namespace {

struct Colour {
  std::uint8_t r, g, b, a;
};

std::uint8_t alphaOf(float opacity) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
}

// Where the stage's units land in the overlay's own (y up). The stage keeps its shape: it is drawn
// at one scale across and down, as large as covers the window, but no larger than keeps the tray
// and the title whole (a tall window shows night above the stage and snow below it).
class StageMap {
 public:
  StageMap(engine::Size overlay, const engine::AffineTransform& toWorld) : size_(overlay) {
    const engine::Director* director = engine::Director::peekInstance();
    const engine::GLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
    pixelsPerX_ = std::hypot(toWorld.a, toWorld.b) * (view != nullptr ? view->getScaleX() : 1.0f);
    pixelsPerY_ = std::hypot(toWorld.c, toWorld.d) * (view != nullptr ? view->getScaleY() : 1.0f);
    if (pixelsPerX_ <= 0.0f || pixelsPerY_ <= 0.0f) {
      pixelsPerX_ = pixelsPerY_ = 1.0f;
    }
    windowWidth_ = size_.width * pixelsPerX_;
    windowHeight_ = size_.height * pixelsPerY_;
    const float cover = std::max(windowWidth_ / kClipStageWidth, windowHeight_ / kClipStageHeight);
    scale_ = std::min({cover, windowWidth_ / kWholeWidth, windowHeight_ / kWholeHeight});
  }

  float x(float stageX) const {
    return (windowWidth_ / 2.0f + (stageX - kClipStageWidth / 2.0f) * scale_) / pixelsPerX_;
  }
  float y(float stageY) const {
    return size_.height - (windowHeight_ / 2.0f + (stageY - kClipStageHeight / 2.0f) * scale_) / pixelsPerY_;
  }
  float across(float length) const { return length * scale_ / pixelsPerX_; }
  float down(float length) const { return length * scale_ / pixelsPerY_; }
  // The stage's edges on the window: its right and top where a wide or a tall window cuts it.
  float visibleRight() const { return kClipStageWidth / 2.0f + windowWidth_ / 2.0f / scale_; }
  float visibleTop() const { return kClipStageHeight / 2.0f - windowHeight_ / 2.0f / scale_; }

 private:
  // The part of the stage always shown: the tray with its bar, and the title above it.
  static constexpr float kWholeWidth = 760.0f;
  static constexpr float kWholeHeight = 600.0f;

  engine::Size size_;
  float pixelsPerX_ = 1.0f;
  float pixelsPerY_ = 1.0f;
  float windowWidth_ = 0.0f;
  float windowHeight_ = 0.0f;
  float scale_ = 1.0f;
};

// A quad from (x, y) to (x + w, y + h) in overlay units, showing the part u0..u1, v0..v1 of
// `texture` (or a plain colour when it is null).
void addQuad(engine::DrawList& list, const engine::AffineTransform& toWorld, const engine::Texture* texture,
             float x, float y, float w, float h, Colour colour, float u0 = 0.0f, float u1 = 1.0f,
             engine::BlendMode blend = engine::BlendMode::Alpha) {
  const engine::Vec2 corners[4] = {toWorld.apply({x, y + h}), toWorld.apply({x + w, y + h}),
                                   toWorld.apply({x, y}), toWorld.apply({x + w, y})};
  const float us[4] = {u0, u1, u0, u1};
  const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  engine::DrawVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = {corners[i].x, corners[i].y, us[i], vs[i], colour.r, colour.g, colour.b, colour.a};
  }
  list.addQuad(texture, blend, quad);
}

// A picture (or the part u0..u1 of it across) centred on a stage point, `scale` times its size.
void addPicture(engine::DrawList& list, const engine::AffineTransform& toWorld, const StageMap& map,
                const engine::Texture& texture, float stageX, float stageY, float scale, Colour colour,
                float u0 = 0.0f, float u1 = 1.0f, engine::BlendMode blend = engine::BlendMode::Alpha) {
  const float w = map.across(texture.getContentWidth() * (u1 - u0) * scale);
  const float h = map.down(texture.getContentHeight() * scale);
  addQuad(list, toWorld, &texture, map.x(stageX) - w / 2.0f, map.y(stageY) - h / 2.0f, w, h, colour, u0, u1,
          blend);
}

// The pictures only the clip shows (it also shows the board's cards, glow and sparks).
constexpr const char* kOwnPictures[3] = {"video_stage.jpg", "video_countdown.png", "video_reward.png"};

// A card's size on the stage when its picture is missing (the board's cards are 60 x 90).
constexpr float kCardWidth = 60.0f;
constexpr float kCardHeight = 90.0f;

}  // namespace

VideoClipOverlay::VideoClipOverlay(float seconds, std::function<void(bool completed)> onEnd)
    : seconds_(seconds), onEnd_(std::move(onEnd)) {}

bool VideoClipOverlay::init() {
  if (!Node::init()) {
    return false;
  }
  setContentSize(engine::Director::getInstance()->getWinSize());
  setAnchorPoint({0.0f, 0.0f});
  engine::TextureCache& cache = engine::TextureCache::getInstance();
  stage_ = cache.addImage(kOwnPictures[0]);
  countdown_ = cache.addImage(kOwnPictures[1]);
  reward_ = cache.addImage(kOwnPictures[2]);
  // Held by the clip alone, so they go with it: the stage is 2560 x 1536 pixels, and a player may
  // never watch another video.
  for (const char* name : kOwnPictures) {
    cache.removeTextureForKey(name);
  }
  glow_ = cache.addImage("selected.png");
  spark_ = cache.addImage("particle_star.png");
  for (int pair = 0; pair < kClipPairs; ++pair) {
    cardFaces_[static_cast<size_t>(pair)] = clipPairFace(pair);
    cards_[static_cast<size_t>(pair)] = cache.addImage("card_" + std::to_string(clipPairFace(pair)) + ".png");
  }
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

ClipFrame VideoClipOverlay::frame() const {
  return clipFrameAt(elapsed_, seconds_);
}

const engine::Texture* VideoClipOverlay::card(int face) const {
  for (size_t i = 0; i < cards_.size(); ++i) {
    if (cardFaces_[i] == face) {
      return cards_[i].get();
    }
  }
  return nullptr;
}

void VideoClipOverlay::draw(engine::DrawList& list, const engine::AffineTransform& nodeToWorld) const {
  const engine::Size size = getContentSize();
  const StageMap map(size, nodeToWorld);
  const ClipFrame now = frame();
  const auto alpha = [&now](float opacity) { return alphaOf(opacity * now.fadeIn); };

  // Night above and snow below, for a window taller than the stage; the stage over them.
  addQuad(list, nodeToWorld, nullptr, 0, size.height / 2.0f, size.width, size.height / 2.0f,
          {11, 20, 51, alpha(1.0f)});
  addQuad(list, nodeToWorld, nullptr, 0, 0, size.width, size.height / 2.0f, {219, 230, 248, alpha(1.0f)});
  const float stageLeft = map.x(0.0f), stageBottom = map.y(kClipStageHeight);
  if (stage_) {
    addQuad(list, nodeToWorld, stage_.get(), stageLeft, stageBottom, map.x(kClipStageWidth) - stageLeft,
            map.y(0.0f) - stageBottom, {255, 255, 255, alpha(1.0f)});
  } else {
    addQuad(list, nodeToWorld, nullptr, stageLeft, stageBottom, map.x(kClipStageWidth) - stageLeft,
            map.y(0.0f) - stageBottom, {8, 10, 16, alpha(0.92f)});
  }

  for (const ClipTile& tile : now.tiles) {
    if (tile.lit && glow_) {
      addPicture(list, nodeToWorld, map, *glow_, tile.x, tile.y, tile.scale,
                 {255, 255, 255, alpha(tile.opacity)});
    }
    if (const engine::Texture* picture = card(tile.face)) {
      addPicture(list, nodeToWorld, map, *picture, tile.x, tile.y, tile.scale,
                 {255, 255, 255, alpha(tile.opacity)});
    } else {
      const float w = map.across(kCardWidth * tile.scale);
      const float h = map.down(kCardHeight * tile.scale);
      addQuad(list, nodeToWorld, nullptr, map.x(tile.x) - w / 2.0f, map.y(tile.y) - h / 2.0f, w, h,
              {250, 245, 230, alpha(tile.opacity)});
    }
  }

  if (spark_) {
    for (const ClipSpark& spark : now.sparks) {
      addPicture(list, nodeToWorld, map, *spark_, spark.x, spark.y, spark.scale,
                 {255, 226, 130, alpha(spark.opacity)}, 0.0f, 1.0f, engine::BlendMode::Additive);
    }
  }

  // The bar under the tray, emptying as the clip runs.
  const float barX = map.x(kClipTrayX - 300.0f);
  const float barW = map.x(kClipTrayX + 300.0f) - barX;
  const float barH = map.down(10.0f);
  const float barY = map.y(kClipTrayY + 205.0f);
  addQuad(list, nodeToWorld, nullptr, barX, barY, barW, barH, {20, 30, 64, alpha(0.85f)});
  addQuad(list, nodeToWorld, nullptr, barX, barY, barW * std::clamp(now.remaining, 0.0f, 1.0f), barH,
          {242, 181, 44, alpha(1.0f)});

  if (countdown_) {
    const int digit = std::clamp(now.countdown, 1, 5);
    // At the top right of the stage, or of what the window shows of it.
    const float badgeX = std::min(kClipBadgeX, map.visibleRight() - (kClipStageWidth - kClipBadgeX));
    const float badgeY = std::max(kClipBadgeY, map.visibleTop() + kClipBadgeY);
    addPicture(list, nodeToWorld, map, *countdown_, badgeX, badgeY, 1.0f, {255, 255, 255, alpha(1.0f)},
               static_cast<float>(digit - 1) / 5.0f, static_cast<float>(digit) / 5.0f);
  }

  if (reward_ && now.rewardScale > 0.0f) {
    addPicture(list, nodeToWorld, map, *reward_, kClipTrayX, kClipTrayY, now.rewardScale,
               {255, 255, 255, alpha(now.rewardOpacity)});
  }
}

}  // namespace platform
