#pragma once

#include <memory>
#include <string>

#include "engine/DrawList.hpp"
#include "engine/Node.hpp"

namespace engine {

class Texture;

// A picture from an image file, drawn centred on its position (anchor 0.5, 0.5). Its content size is
// the picture's size in design units (pixels divided by the asset folder's density). A missing or
// broken file is logged once and the sprite draws nothing, with content size 0.
class Sprite : public Node {
 public:
  static Sprite* create(const std::string& fileName);
  // An empty sprite with no picture.
  static Sprite* create();

  bool init() override;
  bool initWithFile(const std::string& fileName);
  std::string getDescription() const override { return "Sprite"; }

  // Shows another picture, taken from the texture cache (loaded if needed); the content size
  // follows the new picture.
  void setTexture(const std::string& fileName);
  const std::string& getFileName() const { return fileName_; }
  const std::shared_ptr<Texture>& getTexture() const { return texture_; }

  void setBlendMode(BlendMode mode);
  BlendMode getBlendMode() const { return blend_; }

  void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

 private:
  std::string fileName_;
  std::shared_ptr<Texture> texture_;
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
