#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.hpp"
#include "engine/Node.hpp"
#include "engine/TextLayout.hpp"

namespace engine {

struct BitmapFontData;
class Texture;

// A line (or lines) of text drawn with a bitmap font, anchored at its centre unless told otherwise.
// Its content size is the text's box. "Font size N" draws the glyphs at N / the font's own size
// (the .fnt's size and measures are all in page pixels). A missing or broken font, or a missing
// page picture, is logged once and draws nothing; the label itself still works.
class Label : public Node {
 public:
  static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                 TextAlignment alignment = TextAlignment::Left);

  bool initWithBMFont(const std::string& fontFile, const std::string& text, TextAlignment alignment);
  std::string getDescription() const override { return "Label"; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  // How lines of different widths line up inside the widest one.
  void setHorizontalAlignment(TextAlignment alignment);
  TextAlignment getHorizontalAlignment() const { return alignment_; }

  // 0 means the font's own size.
  void setBMFontSize(float size);
  float getBMFontSize() const { return fontSize_; }

  const std::string& getFontFile() const { return fontFile_; }
  const BitmapFontData* getFont() const { return font_.get(); }
  const TextLayout& getLayout() const { return layout_; }

  void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

 private:
  void updateLayout();

  std::string fontFile_;
  std::string text_;
  TextAlignment alignment_ = TextAlignment::Left;
  float fontSize_ = 0.0f;
  std::shared_ptr<const BitmapFontData> font_;
  std::vector<std::shared_ptr<Texture>> pages_;  // by page id; null where a picture is missing
  TextLayout layout_;
};

}  // namespace engine
