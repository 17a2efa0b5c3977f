/*
 * Lays text out when the text, alignment or size changes, and only reads the stored result when
 * drawing. Creation loads the font and its page textures once; after that each setter that finds a
 * real change goes through updateLayout, which rebuilds layout_ and the content size. draw then
 * turns each laid-out glyph into one textured quad, using the glyph's page id as an index into
 * pages_.
 */
#include "engine/Label.hpp"

#include "engine/BitmapFontCache.hpp"
#include "engine/BitmapFontData.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"

namespace engine {

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text,
                               TextAlignment alignment) {
  Label* label = new Label();
  if (!label->initWithBMFont(fontFile, text, alignment)) {
    // Not in the autorelease pool yet, so a failed label is deleted directly.
    delete label;
    return nullptr;
  }
  label->autorelease();
  return label;
}

bool Label::initWithBMFont(const std::string& fontFile, const std::string& text, TextAlignment alignment) {
  if (!Node::init()) {
    return false;
  }
  setAnchorPoint({0.5f, 0.5f});
  fontFile_ = fontFile;
  text_ = text;
  alignment_ = alignment;
  font_ = BitmapFontCache::getInstance().load(fontFile);
  if (font_) {
    for (const std::string& page : font_->pages) {
      // A page that failed to load still takes its slot, so that later pages keep the index their
      // glyphs refer to.
      pages_.push_back(TextureCache::getInstance().addImage(page));
    }
  }
  updateLayout();
  return true;  // a label without its font is still a label; it draws nothing
}

void Label::setString(const std::string& text) {
  // Setting the same text again, as a counter may do every frame, costs neither a layout nor a
  // redraw.
  if (text == text_) {
    return;
  }
  text_ = text;
  updateLayout();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
  if (alignment == alignment_) {
    return;
  }
  alignment_ = alignment;
  updateLayout();
}

void Label::setBMFontSize(float size) {
  if (size == fontSize_) {
    return;
  }
  fontSize_ = size;
  updateLayout();
}

void Label::updateLayout() {
  if (!font_) {
    layout_ = TextLayout{};
  } else {
    // Size 24 with a font whose own size is 48 gives 0.5; zero or a negative size draws at 1.
    const float scale = fontSize_ > 0.0f ? fontSize_ / static_cast<float>(font_->size) : 1.0f;
    layout_ = layoutText(*font_, text_, scale, alignment_);
  }
  setContentSize({layout_.width, layout_.height});
  markDirty();
}

void Label::draw(DrawList& list, const AffineTransform& nodeToWorld) const {
  const std::uint8_t alpha = getOpacity();
  for (const GlyphQuad& glyph : layout_.glyphs) {
    const size_t page = static_cast<size_t>(glyph.page);
    const Texture* texture = page < pages_.size() ? pages_[page].get() : nullptr;
    if (texture == nullptr) {
      continue;  // the missing page was logged when it was loaded
    }
    const float pageWidth = static_cast<float>(texture->getPixelsWide());
    const float pageHeight = static_cast<float>(texture->getPixelsHigh());
    // Source pixels become fractions of the page: a glyph at x 64, 32 wide, on a 256-pixel page
    // spans u 0.25 to 0.375.
    const float u0 = static_cast<float>(glyph.sourceX) / pageWidth;
    const float u1 = static_cast<float>(glyph.sourceX + glyph.sourceWidth) / pageWidth;
    const float v0 = static_cast<float>(glyph.sourceY) / pageHeight;
    const float v1 = static_cast<float>(glyph.sourceY + glyph.sourceHeight) / pageHeight;
    // Node space has y going up, so the glyph's top edge is y + height, and it is paired with v0,
    // the first source row.
    const Vec2 topLeft = nodeToWorld.apply({glyph.x, glyph.y + glyph.height});
    const Vec2 topRight = nodeToWorld.apply({glyph.x + glyph.width, glyph.y + glyph.height});
    const Vec2 bottomLeft = nodeToWorld.apply({glyph.x, glyph.y});
    const Vec2 bottomRight = nodeToWorld.apply({glyph.x + glyph.width, glyph.y});
    // Colour stays full white, so only the alpha carries the node's opacity.
    const DrawVertex corners[4] = {
        {topLeft.x, topLeft.y, u0, v0, 255, 255, 255, alpha},
        {topRight.x, topRight.y, u1, v0, 255, 255, 255, alpha},
        {bottomLeft.x, bottomLeft.y, u0, v1, 255, 255, 255, alpha},
        {bottomRight.x, bottomRight.y, u1, v1, 255, 255, 255, alpha},
    };
    list.addQuad(texture, BlendMode::Alpha, corners);
  }
}

}  // namespace engine
