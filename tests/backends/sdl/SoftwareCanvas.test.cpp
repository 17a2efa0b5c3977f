#include "backends/sdl/SoftwareCanvas.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "SceneFixture.hpp"
#include "backends/desktop/ColourPanel.hpp"
#include "backends/sdl/SdlDrawListRenderer.hpp"
#include "backends/sdl/SdlImageDecoder.hpp"
#include "engine/BitmapFontCache.hpp"
#include "engine/DrawList.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Image.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "game/ProcessState.hpp"
#include "tests/support/SurfaceRows.hpp"
#include "tests/support/TempFolder.hpp"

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

namespace {

// Writes a `width` x `height` PNG whose pixel colour `paint(x, y)` gives.
template <typename Paint>
void writePng(const std::string& path, int width, int height, Paint paint) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::array<std::uint8_t, 4> rgba = paint(x, y);
      std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, rgba.data(), 4);
    }
  }
  ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
}

// Pictures and a font made on disk, loaded the way the game loads them: files, the SDL image
// decoder, the texture cache, sprites and labels.
// A picture drawn at exactly its own size in pixels on a wider canvas, as the game's background is
// within the squeezed board: SDL 2.26's software renderer read outside the picture and crashed when
// such a quad was split along its other diagonal.
TEST_F(SoftwareCanvasTest, APictureDrawnAtItsOwnPixelSizeOnAWiderCanvas) {
  engine::Image image;
  image.width = 1024;
  image.height = 768;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height * 4), 0);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = 200;      // red
    image.pixels[i + 3] = 255;  // opaque
  }
  engine::TextureCache::getInstance().addImage("wide.png", std::move(image));
  engine::Layer* squeezed = engine::Layer::create();
  squeezed->setScaleX(0.8f);  // 1024 design units at 1.25 pixels each, times 0.8: 1024 pixels
  scene->addChild(squeezed);
  engine::Sprite* picture = engine::Sprite::create("wide.png");
  picture->setPosition(512, 384);
  squeezed->addChild(picture);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  sdl::SoftwareCanvas canvas(1280, 768);
  ASSERT_TRUE(canvas.isValid());
  canvas.draw(list, kDesign);
  EXPECT_GT(canvas.pixel(640, 384).r, 190) << "the picture covers the middle";
  EXPECT_EQ(canvas.pixel(64, 384).r, 0) << "and leaves the sides black";
  engine::TextureCache::getInstance().removeAllTextures();
}

class TexturedSceneTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::ImageDecoder::install(std::make_unique<sdl::SdlImageDecoder>());
    engine::FileUtils::getInstance().setSearchPaths({folder.path()});
    writePng(folder / "background.png", 4, 4, [](int, int) {
      return std::array<std::uint8_t, 4>{0, 0, 200, 255};
    });
    // Ivory with a red top-left quarter, so a picture drawn upside down or mirrored shows.
    writePng(folder / "card.png", 40, 40, [](int x, int y) {
      return x < 20 && y < 20 ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                              : std::array<std::uint8_t, 4>{250, 240, 220, 255};
    });
    // One glyph, a solid white square filling its 32 x 32 cell.
    writePng(folder / "font_0.png", 64, 32, [](int x, int) {
      return x < 32 ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                    : std::array<std::uint8_t, 4>{0, 0, 0, 0};
    });
    folder.write(
        "font.fnt",
        "info face=\"Test\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=0,0 outline=0\n"
        "common lineHeight=32 base=32 scaleW=64 scaleH=32 pages=1 packed=0\n"
        "page id=0 file=\"font_0.png\"\n"
        "chars count=1\n"
        "char id=65 x=0 y=0 width=32 height=32 xoffset=0 yoffset=0 xadvance=32 page=0 chnl=15\n");
  }
  void TearDown() override {
    resetProcessState();
    SceneFixture::TearDown();
  }

  testing_support::TempFolder folder;
};

TEST_F(TexturedSceneTest, DrawsASkewedHalfTransparentSpriteALabelAndASqueezedLayer) {
  engine::Sprite* background = engine::Sprite::create("background.png");
  background->setPosition(512, 384);
  background->setScale(256.0f, 192.0f);  // 4 x 4 pixels over the whole design area
  scene->addChild(background);

  engine::Sprite* card = engine::Sprite::create("card.png");
  card->setPosition(300, 400);
  card->setScale(4.0f);   // 160 x 160: x 220..380, y 320..480
  card->setSkewX(20.0f);  // the top edge leans right by tan(20) * 80 = 29
  card->setOpacity(128);
  scene->addChild(card, 1);

  engine::Layer* squeezed = engine::Layer::create();
  squeezed->setScaleX(0.8f);
  scene->addChild(squeezed, 2);
  engine::Label* label = engine::Label::createWithBMFont("font.fnt", "AA");
  label->setBMFontSize(64);      // twice the font's size: 128 x 64, x 448..576 before the squeeze
  label->setPosition(512, 650);  // squeezed about x = 512 to 460.8..563.2
  squeezed->addChild(label);

  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  sdl::SoftwareCanvas canvas(kWidth, kHeight);
  ASSERT_TRUE(canvas.isValid()) << SDL_GetError();
  canvas.draw(list, kDesign);

  const Expected table[] = {
      {"background", 900, 100, 0, 0, 200},
      {"card's top-left quarter: half red over blue", 270, 450, 128, 0, 100},
      {"card's bottom-right quarter: half ivory over blue", 330, 350, 126, 120, 210},
      {"card's top-right quarter, seen only because of the skew", 395, 470, 126, 120, 210},
      {"left of the card's top edge, outside because of the skew", 230, 470, 0, 0, 200},
      {"label, inside after the squeeze", 470, 650, 255, 255, 255},
      {"label's unsqueezed left end, outside after the squeeze", 452, 650, 0, 0, 200},
      {"label's unsqueezed right end, outside after the squeeze", 572, 650, 0, 0, 200},
      {"above the label", 512, 700, 0, 0, 200},
  };
  for (const Expected& e : table) {
    expectPixel(canvas, e);
  }

  canvas.draw(list, kDesign);
  EXPECT_EQ(canvas.uploadCount(), 3) << "each picture is uploaded once, however often it is drawn";
}

TEST_F(TexturedSceneTest, ATextureMayOutliveTheCanvasOrGoBeforeIt) {
  engine::Sprite* card = engine::Sprite::create("card.png");
  card->setPosition(512, 384);
  scene->addChild(card);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  {
    sdl::SoftwareCanvas canvas(64, 64);
    canvas.draw(list, kDesign);
    ASSERT_NE(card->getTexture()->getBackendSlot(), nullptr);
  }
  // The canvas is gone and SDL freed its textures; a new canvas uploads the picture again.
  sdl::SoftwareCanvas again(64, 64);
  again.draw(list, kDesign);
  EXPECT_EQ(again.uploadCount(), 1);
  EXPECT_GT(again.pixel(32, 32).r, 200) << "the card is drawn from the new upload";
  // And a texture that goes first frees its SDL texture while the canvas lives on.
  card->removeFromParent();
  engine::TextureCache::getInstance().removeAllTextures();
  engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
  engine::Director::getInstance()->render(list);
  again.draw(list, kDesign);
}

TEST_F(TexturedSceneTest, TheWindowsRendererLetsThePixelsGoAndAScreenshotReadsThemAgain) {
  engine::Sprite* card = engine::Sprite::create("card.png");
  card->setPosition(512, 384);
  card->setScale(10.0f);  // 200 x 200 design units over the middle
  scene->addChild(card);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);

  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(software, nullptr);
  {
    sdl::SdlDrawListRenderer window(software);
    window.setReleasesPictures(true);
    window.draw(list, kDesign);
    EXPECT_TRUE(card->getTexture()->isImageReleased()) << "once uploaded, the engine's copy goes";
    window.draw(list, kDesign);
    EXPECT_EQ(window.uploadCount(), 1) << "and is not needed again by the renderer that holds it";

    sdl::SoftwareCanvas canvas(64, 64);
    canvas.draw(list, kDesign);
    // Design (500, 390) is in the card's red top-left quarter; (530, 370) in its ivory.
    EXPECT_GT(canvas.pixel(31, 31).r, 200);
    EXPECT_LT(canvas.pixel(31, 31).g, 40) << "the screenshot draws from pixels read again";
    EXPECT_GT(canvas.pixel(33, 33).g, 200);
    EXPECT_FALSE(card->getTexture()->isImageReleased()) << "a screenshot's canvas keeps what it read";
  }
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(target);
}

// A window's renderer drawn into memory: SDL's software renderer on a surface of its own.
class MemoryWindow {
 public:
  MemoryWindow(int width, int height) : MemoryWindow(width, height, SDL_PIXELFORMAT_RGBA32, false) {}
  // `drawnInto`: the drawer is told the surface, as a window's renderer finds its own, and draws
  // into it itself where it can.
  MemoryWindow(int width, int height, Uint32 format, bool drawnInto)
      : target_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)),
        renderer_(target_ != nullptr ? SDL_CreateSoftwareRenderer(target_) : nullptr),
        drawnInto_(drawnInto) {}
  ~MemoryWindow() {
    drawer_.reset();
    if (renderer_ != nullptr) {
      SDL_DestroyRenderer(renderer_);
    }
    SDL_FreeSurface(target_);
  }
  MemoryWindow(const MemoryWindow&) = delete;
  MemoryWindow& operator=(const MemoryWindow&) = delete;

  sdl::SdlDrawListRenderer& drawer() {
    if (!drawer_) {
      drawer_ = std::make_unique<sdl::SdlDrawListRenderer>(renderer_, drawnInto_ ? target_ : nullptr);
    }
    return *drawer_;
  }
  std::uint8_t red(int x, int y) const {
    return static_cast<const std::uint8_t*>(target_->pixels)[y * target_->pitch + x * 4];
  }
  std::vector<std::uint32_t> pixels() const { return testing_support::surfaceRows<std::uint32_t>(*target_); }

 private:
  SDL_Surface* target_;
  SDL_Renderer* renderer_;
  bool drawnInto_;
  std::unique_ptr<sdl::SdlDrawListRenderer> drawer_;
};

TEST_F(TexturedSceneTest, APictureOffTheOutputIsNeitherDrawnNorUploadedNorEvenRead) {
  // A row of pages as the level select has: the card on the page shown, another a page away.
  engine::TextureCache::getInstance().addImageDeferred("card.png");
  engine::TextureCache::getInstance().addImageDeferred("background.png");
  engine::Layer* pages = engine::Layer::create();
  scene->addChild(pages);
  engine::Sprite* shown = engine::Sprite::create("card.png");
  shown->setPosition(512, 384);
  pages->addChild(shown);
  engine::Sprite* nextPage = engine::Sprite::create("background.png");
  nextPage->setPosition(512 + 1024, 384);
  pages->addChild(nextPage);
  EXPECT_EQ(shown->getContentSize(), (engine::Size{40, 40})) << "the size comes from the file's header";
  EXPECT_TRUE(shown->getTexture()->isImageReleased()) << "nothing decoded before it is drawn";

  MemoryWindow window(64, 64);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().uploadCount(), 1) << "only the picture on the output is uploaded";
  EXPECT_FALSE(shown->getTexture()->isImageReleased()) << "read when first drawn";
  EXPECT_TRUE(nextPage->getTexture()->isImageReleased()) << "the other page's picture is not even read";

  pages->setPosition(-1024, 0);  // the next page slides in
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().uploadCount(), 2);
  EXPECT_FALSE(nextPage->getTexture()->isImageReleased());
}

TEST_F(TexturedSceneTest, APictureUnseenForLongGivesUpItsUploadAndComesBackWhenShown) {
  engine::Sprite* card = engine::Sprite::create("card.png");
  card->setPosition(512, 384);
  card->setScale(10.0f);
  scene->addChild(card);
  engine::Sprite* logo = engine::Sprite::create("background.png");  // stays on screen
  logo->setPosition(100, 100);
  scene->addChild(logo);
  MemoryWindow window(64, 64);
  window.drawer().setReleasesPictures(true);
  window.drawer().setForgetsPicturesAfter(3);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  ASSERT_EQ(window.drawer().heldPictureCount(), 2u);

  card->setVisible(false);
  engine::Director::getInstance()->render(list);
  for (int frame = 0; frame < 3; ++frame) {
    window.drawer().draw(list, kDesign);
  }
  EXPECT_EQ(window.drawer().heldPictureCount(), 2u) << "three frames unseen are not yet too many";
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().heldPictureCount(), 1u) << "the hidden card's upload went";
  EXPECT_EQ(card->getTexture()->getBackendSlot(), nullptr);
  EXPECT_TRUE(card->getTexture()->isImageReleased());

  card->setVisible(true);
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().uploadCount(), 3) << "shown again, it is read and uploaded again";
  EXPECT_GT(window.red(31, 31), 200) << "and drawn as it was";

  // Pictures made in memory have no file to come back from: they are never forgotten.
  engine::Image image;
  image.width = 1;
  image.height = 1;
  image.pixels = {0, 255, 0, 255};
  engine::TextureCache::getInstance().addImage("made", std::move(image));
  engine::Sprite* made = engine::Sprite::create("made");
  made->setPosition(900, 700);
  scene->addChild(made);
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  made->setVisible(false);
  engine::Director::getInstance()->render(list);
  for (int frame = 0; frame < 10; ++frame) {
    window.drawer().draw(list, kDesign);
  }
  EXPECT_NE(made->getTexture()->getBackendSlot(), nullptr);
}

}  // namespace

namespace {

// A picture drawn at a size not its own is resized once for that size and kept while it shows;
// a new size is resized again and the old one let go, and so is every size when the picture goes.
TEST_F(TexturedSceneTest, APictureIsResizedOncePerSizeAndLetGoWithItsTexture) {
  engine::Sprite* card = engine::Sprite::create("card.png");
  card->setPosition(512, 384);
  card->setScale(3.0f);
  scene->addChild(card);
  MemoryWindow window(640, 384);
  engine::DrawList list;
  const auto drawFrames = [&](int count) {
    engine::Director::getInstance()->render(list);
    for (int frame = 0; frame < count; ++frame) {
      window.drawer().draw(list, kDesign);
    }
  };
  drawFrames(5);
  EXPECT_EQ(window.drawer().resizedPictures().madeCount(), 1) << "five frames at one size, one resize";
  EXPECT_EQ(window.drawer().resizedPictures().size(), 1u);
  EXPECT_GT(window.red(318, 186), 200) << "the card's red quarter, resized";

  card->setScale(2.0f);
  drawFrames(1);
  EXPECT_EQ(window.drawer().resizedPictures().madeCount(), 2) << "a new size is resized again";
  drawFrames(60);
  EXPECT_EQ(window.drawer().resizedPictures().size(), 1u) << "the size no frame shows any more went";

  card->removeFromParent();
  engine::Director::getInstance()->mainLoop(1.0f / 60.0f);  // the card is freed at the frame's end
  engine::TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(window.drawer().resizedPictures().size(), 0u) << "the texture's resized copies go with it";
  EXPECT_EQ(window.drawer().resizedPictures().heldPixels(), 0u);
}

// A see-through picture whose size changes every frame (the title logo's pulse) is resized as it
// is drawn, straight onto the window (an XRGB surface, as an X display's), to the very pixels
// SDL's resize into a scratch picture and blend of that give.
TEST_F(TexturedSceneTest, APulsingSeeThroughPictureIsResizedAsItIsDrawnToSdlsPixels) {
  writePng(folder / "glow.png", 60, 40, [](int x, int y) {
    const int edge = std::min({x, y, 59 - x, 39 - y});
    const auto alpha = static_cast<std::uint8_t>(x < 6 || x > 53 ? 0 : std::min(255, edge * 40));
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 6),
                                       180, alpha};
  });
  engine::Sprite* background = engine::Sprite::create("background.png");
  background->setPosition(512, 384);
  background->setScale(256.0f);
  scene->addChild(background);
  engine::Sprite* glow = engine::Sprite::create("glow.png");
  glow->setPosition(500.3f, 390.6f);
  scene->addChild(glow);
  struct Drawn {
    std::vector<std::vector<std::uint32_t>> frames;
    std::uint64_t resizedAsDrawn = 0;
  };
  const auto pulse = [&](bool ourOwn) {
    MemoryWindow window(640, 384, SDL_PIXELFORMAT_RGB888, true);
    window.drawer().setDrawsTurnedQuadsItself(ourOwn);
    engine::DrawList list;
    Drawn drawn;
    for (int frame = 0; frame < 12; ++frame) {
      glow->setScale(4.0f - 0.13f * static_cast<float>(frame));
      engine::Director::getInstance()->render(list);
      window.drawer().draw(list, kDesign);
      drawn.frames.push_back(window.pixels());
    }
    drawn.resizedAsDrawn = window.drawer().picturesResizedAsDrawn();
    return drawn;
  };
  const Drawn ours = pulse(true);
  const Drawn sdls = pulse(false);
  EXPECT_GE(ours.resizedAsDrawn, 10u) << "every size after the first is resized as it is drawn";
  EXPECT_EQ(sdls.resizedAsDrawn, 0u);
  for (std::size_t frame = 0; frame < ours.frames.size(); ++frame) {
    EXPECT_EQ(ours.frames[frame], sdls.frames[frame]) << "frame " << frame;
  }
}

// A see-through picture drawn large, skewed and moved each frame, redraws only around where it is
// not clear, and leaves no trail there: the pixels kept from the last frame and redrawn around it
// are those of a whole redraw. Drawn eight times its size, so each picture pixel is several on
// the window and the reach of its filtering shows.
TEST_F(TexturedSceneTest, ASeeThroughPictureRedrawsOnlyAroundWhereItShows) {
  // Clear but for a dot off its centre, and a ring of faint pixels around that.
  writePng(folder / "dot.png", 24, 24, [](int x, int y) {
    const double away = std::hypot(x + 0.5 - 9.0, y + 0.5 - 14.0);
    const auto alpha = static_cast<std::uint8_t>(away < 3.0 ? 255 : (away < 4.0 ? 1 : 0));
    return std::array<std::uint8_t, 4>{250, 250, 90, alpha};
  });
  engine::Sprite* background = engine::Sprite::create("card.png");
  background->setPosition(512, 384);
  background->setScale(26.0f);
  scene->addChild(background);
  engine::Sprite* dot = engine::Sprite::create("dot.png");
  dot->setScale(8.0f);
  scene->addChild(dot);
  MemoryWindow window(640, 384, SDL_PIXELFORMAT_RGB888, true);
  window.drawer().setDrawsChangesOnly(true);
  engine::DrawList list;
  long redrawn = 0;
  for (int frame = 0; frame < 24; ++frame) {
    dot->setPosition(300.0f + 9.7f * static_cast<float>(frame), 420.0f - 3.3f * static_cast<float>(frame));
    dot->setSkewX(25.0f * std::sin(0.4f * static_cast<float>(frame)));
    dot->setSkewY(20.0f * std::cos(0.3f * static_cast<float>(frame)));
    engine::Director::getInstance()->render(list);
    window.drawer().draw(list, kDesign);
    if (frame > 0) {
      for (const SDL_Rect& area : window.drawer().changedRectangles()) {
        redrawn += static_cast<long>(area.w) * area.h;
      }
    }
    const std::vector<std::uint32_t> changesOnly = window.pixels();
    window.drawer().invalidate();
    window.drawer().draw(list, kDesign);
    ASSERT_EQ(changesOnly, window.pixels()) << "frame " << frame;
  }
  // The picture's skewed square reaches over 120 x 96 window pixels, and each frame redraws where
  // it was and where it is: twice that, redrawn whole. The dot, with the pixels its filtering
  // reaches, is about a third of it each way.
  EXPECT_LT(redrawn / 23, 2L * 120 * 96 / 3) << "only around the dot, not the whole square, is redrawn";
}

// The window's renderer decodes a JPEG drawn at half its size or less at the smallest fraction
// that still covers the size drawn, and again whole once it is drawn larger; a renderer that keeps
// the pictures' pixels (a screenshot's) and a skewed picture always get the whole picture.
TEST_F(TexturedSceneTest, AJpegDrawnSmallInTheWindowIsDecodedSmallAndAgainWholeWhenDrawnLarger) {
  // 64 x 64: red on the left half, blue on the right, in flat squares that JPEG keeps.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      auto* pixel = static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
      pixel[0] = x < 32 ? 220 : 0;
      pixel[1] = 0;
      pixel[2] = x < 32 ? 0 : 220;
      pixel[3] = 255;
    }
  }
  ASSERT_EQ(IMG_SaveJPG(picture, (folder / "wide.jpg").c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(picture);
  engine::TextureCache::getInstance().setDefersPixels(true);
  engine::Sprite* sprite = engine::Sprite::create("wide.jpg");
  ASSERT_NE(sprite, nullptr);
  sprite->setPosition(512, 384);
  scene->addChild(sprite);
  const engine::Texture& texture = *sprite->getTexture();

  // 256 x 192 for the 1024 x 768 design: the picture is drawn 16 x 16, a quarter of its size.
  MemoryWindow window(256, 192);
  window.drawer().setReleasesPictures(true);
  engine::DrawList list;
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  ASSERT_TRUE(window.drawer().uploadedSize(texture));
  EXPECT_EQ(window.drawer().uploadedSize(texture)->width, 16);
  EXPECT_EQ(window.drawer().uploadedSize(texture)->height, 16);
  EXPECT_GT(window.red(128 - 4, 96), 180) << "the left half is still red";
  EXPECT_LT(window.red(128 + 4, 96), 40) << "the right half is still blue";

  sprite->setScale(1.5f);  // 24 x 24: a quarter no longer covers it, a half does
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().uploadedSize(texture)->width, 32);
  sprite->setScale(8.0f);  // 128 x 128: larger than the picture itself
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().uploadedSize(texture)->width, 64);
  EXPECT_EQ(window.drawer().uploadCount(), 3) << "decoded again each time it was drawn larger";
  sprite->setScale(1.0f);
  engine::Director::getInstance()->render(list);
  window.drawer().draw(list, kDesign);
  EXPECT_EQ(window.drawer().uploadedSize(texture)->width, 64) << "a whole upload serves every smaller size";
  EXPECT_EQ(window.drawer().uploadCount(), 3);

  MemoryWindow screenshot(256, 192);  // keeps the pixels it reads
  engine::Director::getInstance()->render(list);
  screenshot.drawer().draw(list, kDesign);
  EXPECT_EQ(screenshot.drawer().uploadedSize(texture)->width, 64);

  MemoryWindow skewed(256, 192);
  skewed.drawer().setReleasesPictures(true);
  sprite->setSkewX(10.0f);
  engine::Director::getInstance()->render(list);
  skewed.drawer().draw(list, kDesign);
  EXPECT_EQ(skewed.drawer().uploadedSize(texture)->width, 64);
}

}  // namespace
