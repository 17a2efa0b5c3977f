#include "backends/sdl/SoftwareCanvas.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "../engine/TempFolder.hpp"
#include "backends/desktop/ColourPanel.hpp"
#include "engine/DrawList.hpp"
#include "engine/Layer.hpp"
#include "SceneFixture.hpp"

namespace {

using desktop::ColourPanel;

// The canvas is 640 x 384 for a 1024 x 768 design area: x is scaled by 0.625 and y by 0.5, so a
// mix-up of the two axes shows.
constexpr int kWidth = 640;
constexpr int kHeight = 384;

struct Expected {
  const char* what;
  float designX, designY;
  int r, g, b;
};

// Software triangles are not filtered, so edges may differ by a pixel; the points are chosen away
// from edges, and colours are compared with a small tolerance for rounding in the blend.
constexpr int kTolerance = 3;

void expectPixel(const sdl::SoftwareCanvas& canvas, const Expected& e) {
  const int x = static_cast<int>(e.designX * kWidth / 1024.0f);
  const int y = static_cast<int>((768.0f - e.designY) * kHeight / 768.0f);
  const sdl::Rgb got = canvas.pixel(x, y);
  EXPECT_TRUE(std::abs(got.r - e.r) <= kTolerance && std::abs(got.g - e.g) <= kTolerance &&
              std::abs(got.b - e.b) <= kTolerance)
      << e.what << " at design (" << e.designX << ", " << e.designY << ") = pixel (" << x << ", " << y
      << "): expected rgb(" << e.r << ", " << e.g << ", " << e.b << "), got rgb(" << int(got.r) << ", "
      << int(got.g) << ", " << int(got.b) << ")";
}

class SoftwareCanvasTest : public SceneFixture {};

// A blue background; a layer squeezed to 0.8 horizontally (about the screen's centre) holding a red
// strip along the left edge; a white square skewed by 30 degrees at half opacity; a green quad
// drawn additively.
TEST_F(SoftwareCanvasTest, DrawsSkewedHalfTransparentAndSqueezedNodesWhereTheyBelong) {
  ColourPanel* background = ColourPanel::create({1024, 768}, 0, 0, 200);
  background->setPosition(512, 384);
  scene->addChild(background);

  engine::Layer* squeezed = engine::Layer::create();
  squeezed->setScaleX(0.8f);
  scene->addChild(squeezed, 1);
  ColourPanel* strip = ColourPanel::create({256, 768}, 220, 0, 0);
  strip->setPosition(128, 384);  // design x 0..256, squeezed to 102.4..307.2
  squeezed->addChild(strip);

  ColourPanel* skewed = ColourPanel::create({200, 200}, 255, 255, 255);
  skewed->setPosition(700, 400);
  skewed->setSkewX(30.0f);  // the top edge leans right by tan(30) * 100 = 57.7
  skewed->setOpacity(128);
  scene->addChild(skewed, 2);

  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  const engine::DrawVertex green[4] = {{880, 700, 0, 0, 0, 100, 0, 255},
                                       {980, 700, 0, 0, 0, 100, 0, 255},
                                       {880, 600, 0, 0, 0, 100, 0, 255},
                                       {980, 600, 0, 0, 0, 100, 0, 255}};
  list.addQuad(nullptr, engine::BlendMode::Additive, green);

  sdl::SoftwareCanvas canvas(kWidth, kHeight);
  ASSERT_TRUE(canvas.isValid()) << SDL_GetError();
  canvas.draw(list, kDesign);

  const Expected table[] = {
      {"background", 980, 100, 0, 0, 200},
      {"squeezed strip", 150, 400, 220, 0, 0},
      {"left of the squeezed strip", 60, 400, 0, 0, 200},
      {"right of the squeezed strip", 330, 400, 0, 0, 200},
      {"centre of the skewed square (half white over blue)", 700, 400, 128, 128, 228},
      {"top right, inside only because of the skew", 840, 490, 128, 128, 228},
      {"top left, outside because of the skew", 620, 490, 0, 0, 200},
      {"bottom left, inside only because of the skew", 560, 310, 128, 128, 228},
      {"bottom right, outside because of the skew", 770, 310, 0, 0, 200},
      {"additive green over blue", 930, 650, 0, 100, 200},
  };
  for (const Expected& e : table) {
    expectPixel(canvas, e);
  }
}

TEST_F(SoftwareCanvasTest, SavesWhatItDrewAsPng) {
  testing_support::TempFolder folder;
  ColourPanel* panel = ColourPanel::create({512, 768}, 10, 200, 30);
  panel->setPosition(256, 384);
  scene->addChild(panel);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);

  const std::string file = folder / "shot.png";
  ASSERT_TRUE(sdl::saveScreenshot(list, kDesign, kWidth, kHeight, file));
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, kWidth);
  EXPECT_EQ(loaded->h, kHeight);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(rgb, nullptr);
  const auto* pixels = static_cast<const std::uint8_t*>(rgb->pixels);
  const auto at = [&](int x, int y) { return pixels + y * rgb->pitch + x * 3; };
  EXPECT_EQ(at(100, 200)[0], 10);
  EXPECT_EQ(at(100, 200)[1], 200);
  EXPECT_EQ(at(100, 200)[2], 30);
  EXPECT_EQ(at(500, 200)[1], 0) << "the right half is black";
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(loaded);
}

TEST_F(SoftwareCanvasTest, ASaveThatFailsReturnsFalseAndNamesTheFile) {
  engine::DrawList list;
  EXPECT_FALSE(sdl::saveScreenshot(list, kDesign, 64, 64, "/nonexistent-folder/shot.png"));
  bool named = false;
  for (const std::string& line : engine::takeLogLines()) {
    named = named || line.find("/nonexistent-folder/shot.png") != std::string::npos;
  }
  EXPECT_TRUE(named) << "the failure is logged with the file name";
}

}  // namespace
