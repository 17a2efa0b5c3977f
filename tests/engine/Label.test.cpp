/*
 * Checks bitmap-font labels from two sides: the size computed from text and font, and the quads
 * the label puts in the draw list. The fixture writes a small font and two blank page pictures
 * into a temporary folder and points the file lookup at it, so layout numbers come from the font
 * file and pictures matter just for their size. Tests add a label to the scene, change it, then
 * read its content size or render a frame and look at vertices. File lookup, font cache, texture
 * cache and decoder are process-wide, so they are replaced around each test.
 */
#include "engine/Label.hpp"

#include <gtest/gtest.h>

#include "engine/BitmapFontCache.hpp"
#include "engine/FileUtils.hpp"
#include "engine/TextureCache.hpp"
#include "tests/engine/EngineFixture.hpp"
#include "tests/engine/TestImageDecoder.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using testing_support::TempFolder;
using testing_support::TestImageDecoder;

// The scene, backend and director used by the tests come from the engine fixture; this class adds
// the font files and fresh caches.
class LabelTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::FileUtils::resetInstance();
    engine::BitmapFontCache::resetInstance();
    engine::TextureCache::resetInstance();
    engine::ImageDecoder::install(std::make_unique<TestImageDecoder>());
    engine::FileUtils::getInstance().setSearchPaths({assets.path()});
    assets.write("font.fnt", testing_support::readWholeFile(VELMORA_TEST_FIXTURES "tiny.fnt"));
    assets.write("tiny_0.png", TestImageDecoder::encode(128, 64, 255, 255, 255, 255));
    assets.write("tiny_1.png", TestImageDecoder::encode(64, 64, 255, 255, 255, 255));
  }
  // The engine goes down first, while the caches and the decoder are still in place; the globals
  // are reset afterwards so that nothing from this folder reaches the next test.
  void TearDown() override {
    EngineFixture::TearDown();
    engine::TextureCache::resetInstance();
    engine::BitmapFontCache::resetInstance();
    engine::ImageDecoder::install(nullptr);
    engine::FileUtils::resetInstance();
  }

  // Uses a non-fatal check because fatal gtest assertions work only in functions returning void.
  // The scene is the parent, so the label is drawn by the next render.
  engine::Label* addLabel(const std::string& text,
                          engine::TextAlignment alignment = engine::TextAlignment::Left) {
    engine::Label* label = engine::Label::createWithBMFont("font.fnt", text, alignment);
    EXPECT_NE(label, nullptr);
    scene->addChild(label);
    return label;
  }

  // Built with the fixture object, so it exists before SetUp writes into it and outlives TearDown.
  TempFolder assets;
};

// At the font's own size AV is 36 wide and one line is 38 high. Size 16 halves both, giving 18 x
// 19; AVA goes from 54 to 27, and a second line doubles the height to 38 while the width stays
// that of the longer line.
TEST_F(LabelTest, ContentSizeFollowsTheTextAndTheFontSize) {
  engine::Label* label = addLabel("AV");
  EXPECT_EQ(label->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f})) << "labels are anchored at their centre";
  EXPECT_EQ(label->getContentSize(), (engine::Size{36, 38})) << "the font's own size by default";

  label->setBMFontSize(16);  // half the font's own size of 32
  EXPECT_EQ(label->getContentSize(), (engine::Size{18, 19}));
  label->setString("AVA");
  EXPECT_EQ(label->getContentSize(), (engine::Size{27, 19}));
  label->setString("A\nAVA");
  EXPECT_EQ(label->getContentSize(), (engine::Size{27, 38}));

  label->setString("AV");
  // With the centre anchor the 18 x 19 box starts half its size before the position: 512 - 9 = 503
  // and 673 - 9.5 = 663.5.
  label->setPosition(512, 673);
  const engine::Rect box = label->getBoundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, 512 - 9);
  EXPECT_FLOAT_EQ(box.origin.y, 673 - 9.5f);
  EXPECT_EQ(label->getString(), "AV");
}

// The anchor is moved to the bottom-left corner so that glyph positions can be read as offsets
// from (100, 200).
TEST_F(LabelTest, DrawsOneQuadPerGlyphFromItsFontPage) {
  engine::Label* label = addLabel("AV");
  label->setBMFontSize(16);
  label->setAnchorPoint({0, 0});
  label->setPosition(100, 200);
  label->setOpacity(128);
  const engine::DrawList& list = backend->render();
  ASSERT_EQ(list.quadCount(), 2u);
  ASSERT_EQ(list.batches().size(), 1u) << "glyphs of one page are one batch";
  EXPECT_EQ(list.batches()[0].texture, engine::TextureCache::getInstance().textureForKey("tiny_0.png").get());

  // A: source (0, 0, 20, 22) on a 128 x 64 page, drawn at half size with its bottom 4 above the
  // label's bottom edge (line height 38 - yoffset 8 - height 22 = 8 font pixels).
  const engine::DrawVertex* a = &list.vertices()[0];
  EXPECT_FLOAT_EQ(a[0].x, 100);       // top left
  EXPECT_FLOAT_EQ(a[0].y, 200 + 15);  // (8 + 22) / 2
  EXPECT_FLOAT_EQ(a[3].x, 110);       // bottom right
  EXPECT_FLOAT_EQ(a[3].y, 204);
  EXPECT_FLOAT_EQ(a[0].u, 0);
  EXPECT_FLOAT_EQ(a[0].v, 0);
  EXPECT_FLOAT_EQ(a[3].u, 20.0f / 128);
  EXPECT_FLOAT_EQ(a[3].v, 22.0f / 64);
  EXPECT_EQ(a[0].a, 128) << "the label's opacity";
  // Each glyph takes four vertices, so the second one starts at index 4. Its offset of 8.5 is 17
  // font pixels at half size, and its picture starts at x = 21 on the page.
  const engine::DrawVertex* v = &list.vertices()[4];
  EXPECT_FLOAT_EQ(v[0].x, 100 + 8.5f) << "V sits after A's advance and the A-V kerning";
  EXPECT_FLOAT_EQ(v[0].u, 21.0f / 128);
}

// The first vertex belongs to the lone A on the upper line. That line is 20 wide and the longer
// one 54, so centring shifts it by (54 - 20) / 2 = 17 and right alignment by the full 34.
TEST_F(LabelTest, AlignmentMovesShorterLines) {
  engine::Label* label = addLabel("A\nAVA", engine::TextAlignment::Center);
  label->setAnchorPoint({0, 0});
  EXPECT_FLOAT_EQ(backend->render().vertices()[0].x, 17);
  label->setHorizontalAlignment(engine::TextAlignment::Right);
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextAlignment::Right);
  EXPECT_FLOAT_EQ(backend->render().vertices()[0].x, 34);
}

// Covers two failures: no font at all, which gives an empty size and no quads, and a font with one
// page picture gone, which loses just the glyphs on that page.
TEST_F(LabelTest, AMissingFontOrPageDrawsNothingButTheLabelWorks) {
  engine::Label* missing = engine::Label::createWithBMFont("nofont.fnt", "Level : 7");
  ASSERT_NE(missing, nullptr) << "a label is made even without its font";
  scene->addChild(missing);
  missing->setString("Level : 8");
  EXPECT_EQ(missing->getContentSize(), (engine::Size{0, 0}));
  EXPECT_EQ(backend->render().quadCount(), 0u);

  // The picture has to go before a label needs page 1; a page already loaded would not notice the
  // missing file.
  std::filesystem::remove(assets / "tiny_1.png");
  engine::Label* mixed = addLabel("A\xe8\x90\xac");  // 萬 is on the missing page 1
  EXPECT_EQ(backend->render().quadCount(), 1u) << "glyphs on a missing page are left out";
  EXPECT_FLOAT_EQ(mixed->getContentSize().width, 52) << "the layout does not depend on the pictures";
  // Each failure is reported once, although the first label changed its text and was rendered
  // twice.
  EXPECT_EQ(engine::takeLogLines(), (std::vector<std::string>{
                                        "Couldn't load the font nofont.fnt: not found",
                                        "Couldn't load the picture tiny_1.png: not found",
                                    }));
}

// Both ways of emptying the cache are called, so the page survives through the label's own hold on
// it and not through the cache entry.
TEST_F(LabelTest, PurgingTheTextureCacheKeepsTheLabelsPages) {
  addLabel("AV");
  engine::TextureCache::getInstance().removeAllTextures();
  engine::TextureCache::getInstance().removeUnusedTextures();
  const engine::DrawList& list = backend->render();
  ASSERT_EQ(list.quadCount(), 2u);
  EXPECT_EQ(list.batches()[0].texture->getPixelsWide(), 128) << "the label still holds its page";
}

}  // namespace
