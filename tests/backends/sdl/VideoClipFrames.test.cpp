// The stand-in rewarded video drawn from the generated pictures on the software canvas, as the
// headless driver and the desktop's software renderer draw it: the tray's twelve tiles at the
// start, the countdown badge changing with the seconds, and the "+20 coins" banner on the emptied
// tray at the end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/sdl/SdlImageDecoder.hpp"
#include "backends/sdl/SoftwareCanvas.hpp"
#include "engine/DrawList.hpp"
#include "engine/FileUtils.hpp"
#include "engine/TextureCache.hpp"
#include "platform/VideoClipOverlay.hpp"
#include "platform/VideoClipScript.hpp"
#include "tests/backends/sdl/SceneFixture.hpp"

#if defined(VELMORA_ASSET_DIR)

namespace {

// The desktop's default window: the stage's units are its pixels.
constexpr int kWidth = 1280;
constexpr int kHeight = 768;

class VideoClipFrames : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::TextureCache::resetInstance();
    engine::ImageDecoder::install(std::make_unique<sdl::SdlImageDecoder>());
    engine::FileUtils::getInstance().setPackagedAssetPath(VELMORA_ASSET_DIR);
    engine::Director::getInstance()->getOpenGLView()->setFrameSize({kWidth, kHeight});
    clip = engine::createNode<platform::VideoClipOverlay>(5.0f, nullptr);
    scene->addChild(clip);
    ASSERT_TRUE(canvas.isValid());
  }
  void TearDown() override {
    engine::TextureCache::resetInstance();
    SceneFixture::TearDown();
  }

  // Runs the clock to `seconds` into the clip and draws the frame.
  void playTo(double seconds) {
    while (played + 1e-9 < seconds) {
      engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
      played += 1.0 / 60.0;
    }
    engine::DrawList list;
    engine::Director::getInstance()->render(list);
    canvas.draw(list, kDesign);
  }

  bool ivory(int x, int y) const {
    const sdl::Rgb c = canvas.pixel(x, y);
    return c.r > 215 && c.g > 205 && c.b > 170;
  }
  bool gold(int x, int y) const {
    const sdl::Rgb c = canvas.pixel(x, y);
    return c.r > 190 && c.g > 120 && c.r > c.b + 60;
  }
  bool felt(int x, int y) const {
    const sdl::Rgb c = canvas.pixel(x, y);
    return c.g > c.r + 30 && c.g > c.b + 10;
  }
  // A point on the plain upper left of a tile at rest in `slot`: 0 to 5 the top row, 6 to 11 below.
  static std::pair<int, int> tileCorner(int slot) {
    const float x = platform::kClipTrayX + (static_cast<float>(slot % 6) - 2.5f) * 92.0f;
    const float y = platform::kClipTrayY + (static_cast<float>(slot / 6) - 0.5f) * 135.0f;
    return {static_cast<int>(x) - 28, static_cast<int>(y) - 48};
  }
  std::vector<sdl::Rgb> badge() const {
    std::vector<sdl::Rgb> pixels;
    for (int y = static_cast<int>(platform::kClipBadgeY) - 30; y < platform::kClipBadgeY + 30; ++y) {
      for (int x = static_cast<int>(platform::kClipBadgeX) - 30; x < platform::kClipBadgeX + 30; ++x) {
        pixels.push_back(canvas.pixel(x, y));
      }
    }
    return pixels;
  }
  static bool same(const std::vector<sdl::Rgb>& a, const std::vector<sdl::Rgb>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) {
        return false;
      }
    }
    return a.size() == b.size();
  }

  sdl::SoftwareCanvas canvas{kWidth, kHeight};
  platform::VideoClipOverlay* clip = nullptr;
  double played = 0.0;
};

TEST_F(VideoClipFrames, OpensOnAFullTrayUnderTheNightSky) {
  playTo(0.3);
  const sdl::Rgb sky = canvas.pixel(640, 20);
  EXPECT_GT(sky.b, sky.r + 20) << "night blue at the top";
  for (int slot = 0; slot < 2 * platform::kClipPairs; ++slot) {
    const auto [x, y] = tileCorner(slot);
    EXPECT_TRUE(ivory(x, y)) << "a tile at rest in slot " << slot << " (" << x << ", " << y << ")";
  }
  EXPECT_TRUE(felt(640, 346)) << "the felt between the tiles";
  EXPECT_EQ(engine::TextureCache::getInstance().textureForKey("video_stage.jpg"), nullptr)
      << "the stage's 2560 x 1536 pixels are held by the clip alone, and go with it";
}

TEST_F(VideoClipFrames, TheBadgeCountsTheSecondsDown) {
  playTo(0.3);
  const std::vector<sdl::Rgb> five = badge();
  playTo(0.9);
  EXPECT_TRUE(same(badge(), five)) << "still 5";
  playTo(1.3);
  const std::vector<sdl::Rgb> four = badge();
  EXPECT_FALSE(same(four, five)) << "4 now";
  playTo(2.3);
  EXPECT_FALSE(same(badge(), four)) << "3 now";
}

TEST_F(VideoClipFrames, EndsOnTheRewardOverAnEmptyTray) {
  playTo(4.6);
  ASSERT_EQ(clip->frame().tiles.size(), 0u);
  for (int slot = 0; slot < 2 * platform::kClipPairs; ++slot) {
    const auto [x, y] = tileCorner(slot);
    EXPECT_FALSE(ivory(x, y)) << "slot " << slot << " is empty";
  }
  EXPECT_TRUE(gold(640, 346)) << "the banner's gold rim over the tray";
}

}  // namespace

#endif
